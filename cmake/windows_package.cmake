# A zip to unpack anywhere: the program, its licence, the manual as text
# and the example with a stand-in compiler that cmd can run. The top folder
# has an 8.3 name, so make.bat lines run from inside it hold no hashed short
# name.
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
install(TARGETS talvex RUNTIME DESTINATION talvex)
install(FILES ${PROJECT_BINARY_DIR}/TALVEX.TXT DESTINATION talvex RENAME talvex.txt)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.TXT DESTINATION talvex RENAME LICENSE.txt)
install(FILES examples/hello.mak examples/RC.BAT DESTINATION talvex/examples)
