; A shell that raises INT 23h with its parent's PSP, TALVEX's, the current
; one, as DOS does for a Ctrl-C typed before the EXEC that it meets at the
; EXEC's entry, before the child exists; then it ends. (DOSBox reads a
; Ctrl-C in the keyboard buffer as the character 03h, so it cannot be
; typed there.)
        cpu 8086
        org 100h

        mov bx, [16h]             ; the parent's PSP
        mov ah, 50h
        int 21h
        int 23h
        mov bx, cs
        mov ah, 50h
        int 21h
        mov ax, 4C00h
        int 21h
