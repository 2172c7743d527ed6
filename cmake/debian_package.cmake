# The Debian package, as Debian's policy wants it: the program, the manual
# page and the changelog compressed, the copyright file.
include(GNUInstallDirs)
find_program(TALVEX_GZIP gzip REQUIRED)
configure_file(cmake/changelog.in changelog @ONLY)
# The copyright file in Debian's machine-readable form: the licence after
# its title and copyright line, each line indented and an empty one " .".
file(READ LICENSE licence)
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" permission "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" permission "${permission}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" permission " ${permission}")
string(REPLACE "Copyright (c) " "" copyright_holders "${talvex_copyright}")
if(TALVEX_HOMEPAGE)
  set(talvex_source "\nSource: ${TALVEX_HOMEPAGE}")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: TALVEX
Upstream-Contact: ${TALVEX_MAINTAINER}${talvex_source}

Files: *
Copyright: ${copyright_holders}
License: Expat
${permission}")
foreach(page ${PROJECT_SOURCE_DIR}/docs/talvex.1 ${PROJECT_BINARY_DIR}/changelog)
  get_filename_component(name ${page} NAME)
  # -n: no name or time in the header, so the package is the same every build.
  add_custom_command(OUTPUT ${name}.gz
    COMMAND ${TALVEX_GZIP} -9n -c ${page} > ${name}.gz
    DEPENDS ${page})
  list(APPEND compressed ${PROJECT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(talvex_compressed_docs ALL DEPENDS ${compressed})

install(TARGETS talvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/talvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A stripped program keeps no compiler notes either, as Debian's own packages.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
                            \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/talvex
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "TALVEX reads a makefile of key=value lines once, gathers six build settings
from it (compiler, library and include directories, application type, icon
and source file), writes one command line for the external compiler RC as the
only line of make.bat, has the command shell run it, waits and deletes
make.bat. Its messages, the bytes of make.bat and its exit status are fixed,
so scripts can rely on them.

On Linux it shows the file system as Wine shows it to DOS programs, so
make.bat means the same to Wine's cmd. The same program is built for Windows
and as a 16-bit MS-DOS executable.")
