; Runs TALVEX with its own command tail, INT 21h hooked so that get file
; attributes (4300h) fails with 1, "invalid function", as a resident
; program that lies about attributes may make it; ends with TALVEX's exit
; code.
        cpu 8086
        org 100h

MEMORY  equ 800h                  ; bytes this program keeps

%include "keep_memory.inc"
        mov ax, 3521h
        int 21h
        mov [system], bx
        mov [system + 2], es
        push ds
        pop es
        mov ax, 2521h
        mov dx, hook
        int 21h

        mov dx, talvex
        call exec_own_tail

        push ds
        lds dx, [system]
        mov ax, 2521h
        int 21h
        pop ds
        mov ah, 4Dh
        int 21h
        mov ah, 4Ch
        int 21h

hook:   cmp ax, 4300h
        jne .pass
        mov ax, 1                 ; invalid function
        sti
        stc
        retf 2
.pass:  jmp far [cs:system]

%include "exec_own_tail.inc"

system          dd 0
talvex          db "C:\BIN\TALVEX.EXE", 0
