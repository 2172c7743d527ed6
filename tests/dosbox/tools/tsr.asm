; Stand-in shell that stays resident: runs DOSBox's own shell with the
; command tail it was given ("/C make.bat"), then ends with 31h and keeps
; its PSP and code. Its memory then stands right behind the block of the
; program that started it, which cannot grow back.
        cpu 8086
        org 100h

MEMORY  equ 400h                  ; bytes this program keeps

start:  mov sp, MEMORY - 2
        mov ah, 4Ah               ; the shell runs in what is given back
        mov bx, MEMORY / 16
        int 21h

        mov [parameters + 4], ds
        mov [parameters + 8], ds
        mov [parameters + 12], ds
        mov dx, shell
        mov bx, parameters
        call exec

        mov ax, 3100h             ; stay resident, exit code 0
        mov dx, MEMORY / 16
        int 21h

%include "exec.inc"

shell           db "Z:\COMMAND.COM", 0
; Our own tail at 80h is passed on; the FCBs at 5Ch and 6Ch too.
parameters      dw 0, 80h, 0, 5Ch, 0, 6Ch, 0
