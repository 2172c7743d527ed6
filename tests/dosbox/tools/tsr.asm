; Stand-in shell that stays resident: runs DOSBox's own shell with the
; command tail it was given ("/C make.bat"), then ends with 31h and keeps
; its PSP and code. Its memory then stands right behind the block of the
; program that started it, which cannot grow back.
        cpu 8086
        org 100h

MEMORY  equ 400h                  ; bytes this program keeps

%include "run_shell.inc"

        mov ax, 3100h             ; stay resident, exit code 0
        mov dx, MEMORY / 16
        int 21h

%include "exec_own_tail.inc"

shell           db "Z:\COMMAND.COM", 0
