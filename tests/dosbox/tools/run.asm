; Launcher: runs a program with a command tail of raw bytes, which a typed
; command cannot give (DOSBox's shell drops trailing blanks), and writes
; the exit code that 4Dh reports. Its own tail names a file holding a mode
; byte, the status file's name, NUL, the program's name, NUL, and the tail.
; The status file receives the exit code and its kind (two bytes), or "E"
; and the EXEC error. Mode "K" plays a typist at the console: it clears
; the screen, types "e" before the program starts and F1 a second later,
; and then adds whether a key is still waiting, the cursor position, the
; timer ticks the program ran for and the 80 x 25 characters of the screen.
; Mode "E" names, between the program and the tail, a file that holds the
; program's whole environment block, passed by EXEC in place of a copy of
; the shell's (whose SET takes about 1 KB). Mode "L" names there a file
; that holds an arena header and the bytes behind it, up to 64 KB: the
; program is loaded (4B01h), its PSP's environment pointed at those bytes,
; which DOS would not pass by EXEC without their final double NUL, and then
; started.
        cpu 8086
        org 100h

MEMORY  equ 2000h                 ; bytes this program keeps
ENVIRONMENT equ 8000h             ; the largest environment DOS allows
PLACED  equ 1001h                 ; paragraphs: an arena header and 64 KB

start:  mov sp, MEMORY - 2
        mov ah, 4Ah               ; the program runs in what is given back
        mov bx, MEMORY / 16
        int 21h

        call tail_name
        mov ax, 3D00h
        int 21h
        jc fail
        mov bx, ax
        mov ah, 3Fh
        mov cx, arguments_size
        mov dx, arguments
        int 21h
        jc fail
        push ax
        mov ah, 3Eh
        int 21h
        pop cx
        add cx, arguments         ; CX: end of the arguments

        mov di, arguments + 1     ; status file's name
        call past_nul
        mov [program], di
        call past_nul
        cmp byte [arguments], 'E'
        jne .placed
        call load_environment
.placed:
        cmp byte [arguments], 'L'
        jne .tail
        call load_placed
.tail:  sub cx, di                ; the tail's length
        mov si, di
        mov di, tail
        mov al, cl
        stosb
        rep movsb
        mov al, 13
        stosb

        mov [parameters + 4], ds
        mov [parameters + 8], ds
        mov [parameters + 12], ds
        cmp byte [arguments], 'K'
        jne .exec
        call typist_start
.exec:  mov dx, [program]
        mov bx, parameters
        cmp byte [arguments], 'L'
        je .load
        call exec
        jmp .run
.load:  call exec_placed
.run:        mov di, status
        jnc .ended
        mov byte [di], 'E'
        inc di
        stosw
        jmp .typist
.ended: mov ah, 4Dh
        int 21h
        stosw
.typist:
        cmp byte [arguments], 'K'
        jne .write
        call typist_stop
.write: mov ah, 3Ch
        xor cx, cx
        mov dx, arguments + 1
        int 21h
        jc fail
        mov bx, ax
        mov cx, di
        sub cx, status
        mov dx, status
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
        mov ax, 4C00h
        int 21h
fail:   mov ax, 4C01h
        int 21h

%include "tail_name.inc"
%include "exec.inc"

; DI: past the next NUL from DI.
past_nul:
        inc di
        cmp byte [di - 1], 0
        jne past_nul
        ret

; Reads the environment block from the file named at DI into a block of
; its own for EXEC; DI moves past the name.
load_environment:
        mov bx, ENVIRONMENT / 16
        call load_file
        mov [parameters], ax
        ret

; Reads the file named at DI into a block of its own, an arena header and
; the environment behind it; DI moves past the name.
load_placed:
        mov bx, PLACED
        call load_file
        inc ax
        mov [placed], ax
        ret

; Reads the file named at DI into a new block of BX paragraphs, 32 KB at a
; time; AX: the block's segment. DI moves past the name.
load_file:
        push cx
        push bx
        mov dx, di
        call past_nul
        mov ax, 3D00h
        int 21h
        jc fail
        pop bx
        push ax
        mov ah, 48h
        int 21h
        jc fail
        mov bp, ax
        pop bx
        push ax
.read:  push ds
        mov ds, bp
        xor dx, dx
        mov cx, 8000h
        mov ah, 3Fh
        int 21h
        pop ds
        jc fail
        add bp, 800h
        cmp ax, cx
        je .read
        mov ah, 3Eh
        int 21h
        pop ax
        pop cx
        ret

; Loads the program named at DX with the parameter block at BX (4B01h),
; points its environment at the placed block and starts it, with its end
; coming back behind the 4B01h call; carry set and the error in AX as for
; exec.
exec_placed:
        mov [exec_sp], sp
        mov ax, 4B01h
        int 21h
.back:  cli
        mov bx, cs
        mov ss, bx
        mov sp, [cs:exec_sp]
        sti
        mov ds, bx
        mov es, bx
        jc .done
        cmp byte [started], 0
        jne .done
        mov byte [started], 1
        mov ah, 62h               ; the loaded program's PSP
        int 21h
        mov es, bx
        mov ax, [placed]
        mov [es:2Ch], ax
        mov word [es:0Ah], .back  ; DOSBox sets where it ends for 4B00h only
        mov [es:0Ch], cs
        cli
        mov ss, [parameters + 10h]
        mov sp, [parameters + 0Eh]
        sti
        pop ax                    ; what DOS hands the program in AX
        mov ds, bx
        mov es, bx
        jmp far [cs:parameters + 12h]
.done:  ret

typist_start:
        mov word [ticks], 0
        mov ax, 0003h             ; text mode 3 clears the screen
        int 10h
        mov ah, 05h
        mov cx, 1265h             ; "e", typed before the prompt
        int 16h
        mov ax, 351Ch
        int 21h
        mov [old_tick], bx
        mov [old_tick + 2], es
        push ds
        pop es
        mov ax, 251Ch
        mov dx, tick
        int 21h
        ret

tick:   inc word [cs:ticks]
        cmp word [cs:ticks], 18
        jne .chain
        push ax
        push cx
        mov ah, 05h
        mov cx, 3B00h             ; F1, an extended key
        int 16h
        pop cx
        pop ax
.chain: jmp far [cs:old_tick]

; Appends to the status at DI: key waiting (FFh or 0), cursor row and column, ticks, screen.
typist_stop:
        push ds
        lds dx, [old_tick]
        mov ax, 251Ch
        int 21h
        pop ds
        mov ax, 4400h             ; DOS reports the console's pending codes;
        xor bx, bx                ; for a file it always reports some
        int 21h
        mov al, 0
        test dl, 80h
        jz .waiting
        mov ah, 0Bh
        int 21h
.waiting:
        stosb
        mov ah, 03h
        mov bh, 0
        int 10h
        mov al, dh
        stosb
        mov al, dl
        stosb
        mov ax, [ticks]
        stosw
        push ds
        mov ax, 0B800h
        mov ds, ax
        xor si, si
        mov cx, 80 * 25
.cell:  lodsw
        stosb
        loop .cell
        pop ds
.flush: mov ah, 01h                ; what is left is not for the shell
        int 16h
        jz .flushed
        mov ah, 00h
        int 16h
        jmp .flush
.flushed:
        ret

; 4B01h fills in the program's SS:SP and CS:IP behind the block.
parameters      dw 0, tail, 0, 5Ch, 0, 6Ch, 0, 0, 0, 0, 0
placed          dw 0
started         db 0

        section .bss
program         resw 1
old_tick        resd 1
ticks           resw 1
tail            resb 128
arguments_size  equ 400
arguments       resb arguments_size
status          resb 7 + 80 * 25
