; Stand-in compiler for DOS: records the raw command tail it receives, a
; copy of make.bat, the largest memory block DOS can give it, and the
; vectors 0, 4, 23h and 24h with the Ctrl-Break setting, in files named by
; the REC environment entry plus ".TL", ".BT", ".FR" and ".VC".
; Run directly from the shell it measures the memory free at the prompt.
        cpu 8086
        org 100h

MEMORY  equ 1000h                 ; bytes this program keeps

start:  mov sp, MEMORY - 2
        mov ah, 4Ah               ; give back the rest so that it can be asked for
        mov bx, MEMORY / 16
        int 21h
        mov ah, 48h
        mov bx, 0FFFFh
        int 21h                   ; fails, and BX is the largest block free
        mov [largest], bx

        call record_path
        jc .done
        mov si, tail_suffix
        mov dx, 81h
        mov cl, [80h]
        xor ch, ch
        call write_record
        mov si, free_suffix
        mov dx, largest
        mov cx, 2
        call write_record
        mov di, vectors
        mov al, 00h
        call save_vector
        mov al, 04h
        call save_vector
        mov al, 23h
        call save_vector
        mov al, 24h
        call save_vector
        mov ax, 3300h
        int 21h
        mov [di], dl
        mov si, vectors_suffix
        mov dx, vectors
        mov cx, vectors_size
        call write_record
        call copy_make_bat
.done:  mov ah, 09h
        mov dx, ran
        int 21h
        mov ax, 4C00h
        int 21h

; The value of REC= into path; carry set when there is none.
record_path:
        mov es, [2Ch]
        xor di, di
.entry: cmp byte [es:di], 0
        je .none
        mov si, rec_name
        mov cx, rec_name_length
        push di
        repe cmpsb
        pop bx
        je .found
        mov di, bx
.skip:  inc di
        cmp byte [es:di - 1], 0
        jne .skip
        jmp .entry
.none:  push ds
        pop es
        stc
        ret
.found: mov si, path
.copy:  mov al, [es:di]
        mov [si], al
        inc di
        inc si
        test al, al
        jnz .copy
        dec si
        mov [suffix_at], si
        push ds
        pop es
        clc
        ret

; Stores vector AL at DI as offset and segment, and moves DI on.
save_vector:
        mov ah, 35h
        int 21h
        mov [di], bx
        mov [di + 2], es
        add di, 4
        push ds
        pop es
        ret

; Creates path plus the suffix at SI; returns the handle in BX, carry on failure.
create_record:
        mov di, [suffix_at]
        mov cx, 4
        rep movsb
        mov ah, 3Ch
        xor cx, cx
        mov dx, path
        int 21h
        mov bx, ax
        ret

; Writes CX bytes at DX into path plus the suffix at SI.
write_record:
        push cx
        push dx
        call create_record
        pop dx
        pop cx
        jc .done
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
.done:  ret

copy_make_bat:
        mov ax, 3D00h
        mov dx, make_bat
        int 21h
        jc .done
        mov [source], ax
        mov si, bat_suffix
        call create_record
        jc .close
.more:  push bx
        mov ah, 3Fh
        mov bx, [source]
        mov cx, buffer_size
        mov dx, buffer
        int 21h
        pop bx
        jc .end
        test ax, ax
        jz .end
        mov cx, ax
        mov ah, 40h
        int 21h
        jmp .more
.end:   mov ah, 3Eh
        int 21h
.close: mov ah, 3Eh
        mov bx, [source]
        int 21h
.done:  ret

rec_name        db "REC="
rec_name_length equ $ - rec_name
tail_suffix     db ".TL", 0
free_suffix     db ".FR", 0
bat_suffix      db ".BT", 0
vectors_suffix  db ".VC", 0
make_bat        db "MAKE.BAT", 0
ran             db "RC ran", 13, 10, "$"

        section .bss
largest         resw 1
vectors_size    equ 4 * 4 + 1
vectors         resb vectors_size
source          resw 1
suffix_at       resw 1
path            resb 128
buffer_size     equ 512
buffer          resb buffer_size
