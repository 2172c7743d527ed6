gui=1
icon=res\hello.ico
file=src\hello.c
