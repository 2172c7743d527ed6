; A hostile shell: points vectors 0 and 4 into itself and leaves them so,
; and raises a critical error (INT 24h, drive not ready on A:, where
; "fail" is allowed). It runs nothing. (A Ctrl-Break cannot be made so:
; DOSBox hangs on an INT 23h that a program raises, and reads a Ctrl-C
; typed into the keyboard buffer as the character 03h.)
        cpu 8086
        org 100h

start:  mov ax, 2500h
        mov dx, handler
        int 21h
        mov ax, 2504h
        int 21h
        mov ax, 0800h | 0         ; fail allowed, a read, drive A:
        mov di, 2                 ; drive not ready
        int 24h
        mov ax, 4C00h
        int 21h

handler: iret
