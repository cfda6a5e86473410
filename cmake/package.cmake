# The Debian package: `cpack -G DEB` in a build tree gives hd61700-as_VERSION_ARCH.deb
# with the programs, their manual pages, the documentation and the examples (the
# components "program" and "debian" of cmake/install.cmake), ready for lintian.
set(HDAS_PACKAGE_MAINTAINER "hd61700-as developers <hd61700-as@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# The package is native (its version has no Debian revision): the newest entry of its
# changelog must be this version.
file(STRINGS packaging/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^hd61700-as \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/debian/changelog has no entry for ${PROJECT_VERSION} at its top")
endif()

set(CPACK_PACKAGE_NAME "hd61700-as")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "hd61700-as developers")
set(CPACK_PACKAGE_CONTACT "${HDAS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cross-assembler for the Hitachi HD61700 CPU")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};hd61700-as;program;/"
    "${PROJECT_BINARY_DIR};hd61700-as;debian;/")

set(CPACK_DEBIAN_PACKAGE_NAME "hd61700-as")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HDAS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The long description, after the summary line that CPack puts first.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "hd61700-as assembles programs for the HD61700, the CPU of several pocket\n"
  "computers, in two passes. It reads sources in the AI, KC or EU mnemonic\n"
  "dialect, with labels, expressions, conditional assembly, include files and\n"
  "binary and bitmap inclusion.\n"
  ".\n"
  "Every run writes a listing with a symbol map, and the program as the object\n"
  "text for the loader in use: numbered BASIC DATA lines (.bas), hex records\n"
  "(.pbf), DATA lines in groups of 6 bytes (.ql) or a Pascal inline block\n"
  "(.pas). On request it also writes a relocation table (.roc), the raw image\n"
  "(.bin), Intel HEX (.hex), a symbol file for debuggers and other programs\n"
  "(.sym) and a dependency file for make (.d).\n"
  ".\n"
  "hd61700-dis turns such a program (any of these texts, Intel HEX or a memory\n"
  "dump) back into source that hd61700-as assembles to the same bytes.\n"
  ".\n"
  "hd61700-run runs a routine of such a program instruction by instruction, as\n"
  "the machine's BASIC calls it, checks registers, flags and memory against\n"
  "expected values and runs a file of test cases, with exit statuses for make\n"
  "and CI.")
# The libraries the programs link against become Depends when dpkg-shlibdeps (and the
# file utility, which CPack uses to find the binaries) are there.
find_program(HDAS_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(HDAS_FILE_UTILITY file)
if(HDAS_DPKG_SHLIBDEPS AND HDAS_FILE_UTILITY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
