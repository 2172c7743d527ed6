# What `cmake --install` puts where, and the package `cpack` makes of it:
# a zip on Windows and a FreeDOS package on DOS. On Linux the Debian
# package is built the Debian way, from debian/.
# The packager, as Debian's tools take them from the environment.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(talvex_packager "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  # No address is better than one that reaches nobody.
  set(talvex_packager "TALVEX developers")
endif()
set(TALVEX_MAINTAINER ${talvex_packager} CACHE STRING
    "Who answers for the packages: a name and an e-mail address in angle brackets")
set(TALVEX_HOMEPAGE "" CACHE STRING "Where the packages are published; the packages name none when empty")
# The release's date, in the DOS package's form (debian/changelog has it too).
set(talvex_release_date 2026-12-23)

set(CPACK_PACKAGE_NAME talvex)
set(CPACK_PACKAGE_VENDOR TALVEX)
set(CPACK_PACKAGE_CONTACT ${TALVEX_MAINTAINER})
if(TALVEX_HOMEPAGE)
  set(CPACK_PACKAGE_HOMEPAGE_URL ${TALVEX_HOMEPAGE})
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build front end for the RC compiler, driven by a makefile of key=value lines")

if(WIN32 OR TALVEX_DOS)
  # The manual as text with CR LF line ends, the form DOS and Windows editors read.
  find_program(TALVEX_GROFF groff REQUIRED)
  add_custom_command(OUTPUT TALVEX.TXT
    COMMAND ${CMAKE_COMMAND} -DGROFF=${TALVEX_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/docs/talvex.1
            -DTEXT=TALVEX.TXT -P ${PROJECT_SOURCE_DIR}/cmake/manual_text.cmake
    DEPENDS docs/talvex.1 cmake/manual_text.cmake)
  add_custom_target(talvex_manual_text ALL DEPENDS TALVEX.TXT)
  # The licence, with the same line ends.
  configure_file(LICENSE LICENSE.TXT @ONLY NEWLINE_STYLE CRLF)
endif()

if(WIN32)
  include(cmake/windows_package.cmake)
  include(CPack)
elseif(TALVEX_DOS)
  include(cmake/freedos_package.cmake)
  include(CPack)
else()
  include(cmake/linux_install.cmake)
endif()
