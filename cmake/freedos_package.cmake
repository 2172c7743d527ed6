# A FreeDOS package, which any DOS can also take by hand: the description in
# APPINFO, the program in BIN, the licence, the manual as text and the
# example with its stand-in compiler in DOC\TALVEX. Every name is 8.3, and
# the zip is deflated, which every DOS unzip reads.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME TALVEX)
set(CPACK_ARCHIVE_FILE_EXTENSION ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The site is an optional field, left out when there is none.
if(TALVEX_HOMEPAGE)
  set(talvex_primary_site "\nPrimary-site:   ${TALVEX_HOMEPAGE}")
endif()
configure_file(cmake/TALVEX.LSM.in TALVEX.LSM @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/TALVEX.LSM DESTINATION APPINFO)
install(TARGETS talvex RUNTIME DESTINATION BIN)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.TXT ${PROJECT_BINARY_DIR}/TALVEX.TXT examples/RC.BAT DESTINATION DOC/TALVEX)
install(FILES examples/hello.mak DESTINATION DOC/TALVEX RENAME HELLO.MAK)
