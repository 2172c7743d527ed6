# What `cmake --install` puts where, and the package `cpack` makes of it:
# a Debian package on Unix, a zip on Windows and on DOS.
set(CPACK_PACKAGE_NAME talvex)
set(CPACK_PACKAGE_VENDOR TALVEX)
set(CPACK_PACKAGE_CONTACT "TALVEX developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build front end for the RC compiler, driven by a makefile of key=value lines")

if(WIN32 OR TALVEX_DOS)
  # A zip to unpack anywhere: the program, the manual as text and the
  # example with a stand-in compiler that the system's shell can run.
  find_program(TALVEX_GROFF groff REQUIRED)
  add_custom_command(OUTPUT TALVEX.TXT
    COMMAND ${CMAKE_COMMAND} -DGROFF=${TALVEX_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/docs/talvex.1
            -DTEXT=TALVEX.TXT -P ${PROJECT_SOURCE_DIR}/cmake/manual_text.cmake
    DEPENDS docs/talvex.1 cmake/manual_text.cmake)
  add_custom_target(talvex_manual_text ALL DEPENDS TALVEX.TXT)
  set(CPACK_GENERATOR ZIP)
  install(TARGETS talvex RUNTIME DESTINATION .)
  if(WIN32)
    install(FILES ${PROJECT_BINARY_DIR}/TALVEX.TXT DESTINATION . RENAME talvex.txt)
    install(FILES examples/hello.mak examples/RC.BAT DESTINATION examples)
    set(CPACK_STRIP_FILES ON)
  else()
    # DOS takes 8.3 names and no top directory with a dotted version in it.
    install(FILES ${PROJECT_BINARY_DIR}/TALVEX.TXT DESTINATION .)
    install(FILES examples/hello.mak DESTINATION EXAMPLES RENAME HELLO.MAK)
    install(FILES examples/RC.BAT DESTINATION EXAMPLES)
    set(CPACK_SYSTEM_NAME dos)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  endif()
else()
  include(GNUInstallDirs)
  install(TARGETS talvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES docs/talvex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_GENERATOR DEB)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
