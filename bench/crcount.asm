; The floor for reading on DOS: counts the CR bytes of the file named in
; the command tail with 32 KB reads and prints the count.
        cpu 386
        org 100h

start:  call tail_name
        mov ax, 3D00h
        int 21h
        jc .end
        mov bx, ax
        xor ebp, ebp
.read:  mov ah, 3Fh
        mov cx, 8000h
        mov dx, buffer
        int 21h
        jc .print
        mov cx, ax
        jcxz .print
        mov di, buffer
        mov al, 13
.scan:  repne scasb
        jne .read
        inc ebp
        jcxz .read
        jmp .scan
.print: mov eax, ebp
        mov ebx, 10
        mov di, digits_end
.digit: xor edx, edx
        div ebx
        add dl, '0'
        dec di
        mov [di], dl
        test eax, eax
        jnz .digit
        mov ah, 40h
        mov bx, 1
        mov cx, digits_end + 2
        sub cx, di
        mov dx, di
        int 21h
.end:   mov ax, 4C00h
        int 21h

%include "tail_name.inc"

digits          times 10 db 0
digits_end      db 13, 10
buffer:
