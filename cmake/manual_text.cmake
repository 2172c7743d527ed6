# Renders the manual page as plain ASCII text with CR LF line ends, the
# form that DOS and Windows editors read:
#   cmake -DGROFF=groff -DPAGE=talvex.1 -DTEXT=TALVEX.TXT -P manual_text.cmake
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rLL=78n ${PAGE}
                OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
