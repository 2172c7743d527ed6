; Prints what XMS and EMS have free and the vectors TALVEX takes, for a
; comparison before and after a run: "XMS " and the largest free block and
; the total free, in KB, or "none"; "EMS " and the free pages, or "none";
; "DOS " and the largest free memory block in paragraphs; the vectors 0,
; 4, 23h and 24h as segment:offset and the Ctrl-Break setting; in
; hexadecimal.
        cpu 8086
        org 100h

MEMORY  equ 1000h                 ; bytes this program keeps

%include "keep_memory.inc"
        mov di, text
        mov si, xms_name
        call copy
        call xms_entry
        jc .no_xms
        mov ah, 08h               ; AX the largest free block, DX the total
        call far [xms]
        push dx
        call hex
        mov al, ' '
        stosb
        pop ax
        call hex
        jmp .ems
.no_xms:
        mov si, none
        call copy
.ems:   mov si, ems_name
        call copy
        mov ax, 3567h
        int 21h
        push di
        mov di, 0Ah
        mov si, emm
        mov cx, 8
        repe cmpsb
        pop di
        push ds
        pop es
        jne .no_ems
        mov ah, 42h               ; BX the free pages
        int 67h
        test ah, ah
        jnz .no_ems
        mov ax, bx
        call hex
        jmp .print
.no_ems:
        mov si, none
        call copy
.print: mov si, dos_name
        call copy
        mov ah, 48h
        mov bx, 0FFFFh
        int 21h                   ; fails, and BX is the largest block free
        mov ax, bx
        call hex
        mov al, 00h
        call vector
        mov al, 04h
        call vector
        mov al, 23h
        call vector
        mov al, 24h
        call vector
        mov si, break_name
        call copy
        mov ax, 3300h
        int 21h
        mov al, dl
        add al, '0'
        stosb
        mov si, line_end
        call copy
        mov ah, 09h
        mov dx, text
        int 21h
        mov ax, 4C00h
        int 21h

%include "xms_entry.inc"

; The text at SI up to its "$" to DI.
copy:   lodsb
        cmp al, '$'
        je .done
        stosb
        jmp copy
.done:  mov byte [di], '$'
        ret

; " ", vector AL's segment, ":" and offset at DI.
vector: mov ah, 35h
        int 21h
        mov dx, es
        push ds
        pop es
        mov al, ' '
        stosb
        mov ax, dx
        call hex
        mov al, ':'
        stosb
        mov ax, bx
        call hex
        ret

; AX as four hexadecimal digits at DI.
hex:    mov cx, 4
.digit: push cx
        mov cl, 4
        rol ax, cl
        pop cx
        push ax
        and al, 0Fh
        add al, '0'
        cmp al, '9'
        jbe .put
        add al, 'A' - '9' - 1
.put:   stosb
        pop ax
        loop .digit
        ret

xms_name        db "XMS $"
ems_name        db " EMS $"
none            db "none$"
dos_name        db " DOS $"
break_name      db " BREAK $"
line_end        db 13, 10, "$"
emm             db "EMMXXXX0"

        section .bss
xms             resd 1
text            resb 96
