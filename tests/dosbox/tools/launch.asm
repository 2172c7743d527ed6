; A 4 KB launcher: runs DOSBox's own shell with the command tail it was
; given and ends with the shell's exit code. What it leaves the shell's
; program is the mark TALVEX.EXE's resident part is measured against.
        cpu 8086
        org 100h

MEMORY  equ 1000h                 ; bytes this program keeps

%include "run_shell.inc"

        mov ah, 4Dh
        int 21h
        mov ah, 4Ch
        int 21h

%include "exec_own_tail.inc"

shell           db "Z:\COMMAND.COM", 0
