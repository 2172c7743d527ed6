; Sets the Break flag on, as BREAK ON does in a DOS shell (DOSBox's has
; no BREAK), for the cases that follow in the session.
        cpu 8086
        org 100h

        mov ax, 3301h
        mov dl, 1
        int 21h
        mov ax, 4C00h
        int 21h
