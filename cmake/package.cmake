# The Debian package: `cpack -G DEB` in a build tree gives hd61700-as_VERSION_ARCH.deb
# with the assembler and the disassembler, their manual pages and the README.
set(HDAS_PACKAGE_MAINTAINER "hd61700-as developers <hd61700-as@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME "hd61700-as")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "hd61700-as developers")
set(CPACK_PACKAGE_CONTACT "${HDAS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cross-assembler for the Hitachi HD61700 CPU")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME "hd61700-as")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HDAS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The long description, after the summary line that CPack puts first.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "hd61700-as is a two-pass assembler for the HD61700, the CPU of several\n"
  "pocket computers. It reads a source in the AI, KC or EU mnemonic dialect,\n"
  "with labels, expressions, conditional assembly, include files and binary\n"
  "and bitmap inclusion, and writes a listing with a symbol map and the\n"
  "program as BASIC DATA lines, hex records, a DATA layout in 6-byte groups\n"
  "or a Pascal inline block, optionally with a relocation table.\n"
  "hd61700-dis turns such a program back into source that assembles to the\n"
  "same bytes.")
# The libraries the program links against become Depends when dpkg-shlibdeps (and the
# file utility, which CPack uses to find the binaries) are there.
find_program(HDAS_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(HDAS_FILE_UTILITY file)
if(HDAS_DPKG_SHLIBDEPS AND HDAS_FILE_UTILITY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
