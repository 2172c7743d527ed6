; Runs TALVEX with XMS and EMS made scarce or failing, as other programs
; may leave them. The first word of its command tail says how, the rest
; is TALVEX's tail: "X" takes the largest free XMS block, "E" all EMS pages
; but one, and a digit N makes the Nth XMS move that TALVEX asks for fail,
; by handing it an XMS entry of its own (INT 2Fh 4310h hooked). Gives all
; of it back afterwards and ends with TALVEX's exit code.
        cpu 8086
        org 100h

MEMORY  equ 800h                  ; bytes this program keeps

%include "keep_memory.inc"

        mov si, 81h
.blank: lodsb
        cmp al, ' '
        je .blank
.word:  cmp al, ' '
        je .tail
        cmp al, 13
        je .tail
        cmp al, 'X'
        jne .ems
        call take_xms
.ems:   cmp al, 'E'
        jne .move
        call take_ems
.move:  cmp al, '1'
        jb .next
        cmp al, '9'
        ja .next
        sub al, '0'
        mov [refused], al
        call hook_multiplex
.next:  lodsb
        jmp .word
.tail:  dec si                    ; TALVEX's tail: from here to the CR
        mov cl, [80h]
        xor ch, ch
        add cx, 81h
        sub cx, si
        mov [80h], cl
        inc cx
        mov di, 81h
        rep movsb

        mov dx, talvex
        call exec_own_tail

        cmp byte [refused], 0
        je .xms
        push ds
        lds dx, [old_multiplex]
        mov ax, 252Fh
        int 21h
        pop ds
.xms:   mov dx, [xms_handle]
        test dx, dx
        jz .pages
        mov ah, 0Ah
        call far [xms]
.pages: mov dx, [ems_handle]
        test dx, dx
        jz .done
        mov ah, 45h
        int 67h
.done:  mov ah, 4Dh
        int 21h
        mov ah, 4Ch
        int 21h

%include "xms_entry.inc"

take_xms:
        call xms_entry
        jc .done
        push ax
        mov ah, 08h               ; AX the largest free block
        call far [xms]
        mov dx, ax
        test dx, dx
        jz .none
        mov ah, 09h
        call far [xms]
        test ax, ax
        jz .none
        mov [xms_handle], dx
.none:  pop ax
.done:  ret

take_ems:
        push ax
        push si
        mov ax, 3567h
        int 21h
        mov di, 0Ah
        mov si, emm
        mov cx, 8
        repe cmpsb
        push ds
        pop es
        jne .done
        mov ah, 42h               ; BX the free pages
        int 67h
        test ah, ah
        jnz .done
        dec bx
        jz .done
        mov ah, 43h
        int 67h
        test ah, ah
        jnz .done
        mov [ems_handle], dx
.done:  pop si
        pop ax
        ret

hook_multiplex:
        push ax
        mov ax, 352Fh
        int 21h
        mov [old_multiplex], bx
        mov [old_multiplex + 2], es
        push ds
        pop es
        mov ax, 252Fh
        mov dx, multiplex
        int 21h
        pop ax
        ret

; 4310h answers with the entry below in place of the driver's.
multiplex:
        cmp ax, 4310h
        jne .pass
        pushf
        call far [cs:old_multiplex]
        mov [cs:xms], bx
        mov [cs:xms + 2], es
        push cs
        pop es
        mov bx, entry
        iret
.pass:  jmp far [cs:old_multiplex]

entry:  cmp ah, 0Bh
        jne .pass
        inc byte [cs:moves]
        push ax
        mov al, [cs:moves]
        cmp al, [cs:refused]
        pop ax
        jne .pass
        xor ax, ax
        mov bl, 0A7h              ; invalid length: the driver refuses the move
        retf
.pass:  jmp far [cs:xms]

%include "exec_own_tail.inc"

talvex          db "C:\BIN\TALVEX.EXE", 0
emm             db "EMMXXXX0"
refused         db 0
moves           db 0
xms_handle      dw 0
ems_handle      dw 0
xms             dd 0
old_multiplex   dd 0
