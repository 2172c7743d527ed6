# What `cmake --install` puts where on Linux, laid out as Debian's policy
# wants a package (debian/ builds one from it): the program, the manual
# page and the changelog compressed, the copyright file.
include(GNUInstallDirs)
find_program(TALVEX_GZIP gzip REQUIRED)
# The changelog names the packager where the source package's step has not.
configure_file(debian/changelog changelog @ONLY)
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
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A stripped program keeps no compiler notes either, as Debian's own packages.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
                            \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/talvex
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
