@echo off
rem A stand-in for the RC compiler, for trying TALVEX out: it compiles
rem nothing and only prints the arguments it receives, one per line.
echo RC stand-in received these arguments:
:next
if [%1]==[] goto done
echo   [%1]
shift
goto next
:done
