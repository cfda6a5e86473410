# The install rules, shared by `cmake --install` and the Debian package.
#
#   hdas_install_program(<target> <manual page>)
#
# installs one program of the package in bin/ and its manual page, gzipped, in
# share/man/man<section>/; each further program of the package adds one such call. The
# documentation (README, LICENSE, the example programs) goes to share/doc/hd61700-as/,
# the editor files to share/hd61700-as/editors/.
#
# Components: "program" holds everything a user installs; "license" the LICENSE file,
# which the Debian package replaces by its copyright file; "debian" what only the
# package holds (copyright, changelog, lintian overrides), installed only when asked
# for by name (cpack does).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
set(HDAS_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/hd61700-as")

find_program(HDAS_GZIP gzip)
if(NOT HDAS_GZIP AND NOT WIN32)
  message(STATUS "gzip not found: manual pages are installed uncompressed")
endif()

# Compresses `source` into `output` at build time (part of the default target).
function(hdas_gzip source output)
  get_filename_component(name "${output}" NAME)
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DGZIP=${HDAS_GZIP} -DINPUT=${source} -DOUTPUT=${output}
            -P "${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake"
    DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake"
    COMMENT "Compressing ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "hdas_gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS "${output}")
endfunction()

function(hdas_install_program target page)
  install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_STRIP)
    # A stripped install (`cmake --install --strip`, and the package) also drops the
    # compiler's notes, as Debian's own packages do.
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\")
      endif()")
  endif()
  if(WIN32)
    return()  # a Windows user reads the README
  endif()
  get_filename_component(name "${page}" NAME)
  string(REGEX REPLACE ".*\\.([1-9])$" "\\1" section "${name}")
  if(HDAS_GZIP)
    hdas_gzip("${PROJECT_SOURCE_DIR}/${page}" "${PROJECT_BINARY_DIR}/man/${name}.gz")
    install(FILES "${PROJECT_BINARY_DIR}/man/${name}.gz"
            DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
  else()
    install(FILES "${page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
  endif()
endfunction()

install(FILES README.md DESTINATION "${HDAS_DOC_DIR}")
install(FILES LICENSE DESTINATION "${HDAS_DOC_DIR}" COMPONENT license)
install(FILES examples/hello.asm examples/checksum.asm examples/copy.asm examples/logo.asm
              examples/macros.asm examples/checksum.tests examples/Makefile
              examples/logo.inc examples/logo.bmp examples/make_logo_bmp.py
        DESTINATION "${HDAS_DOC_DIR}/examples")

# The editor files, as they stand in editors/: the vim files and the VS Code extension
# folder. Vim finds the vim files through the link that Debian's vim addons use, an
# optional package that a vimrc turns on with "packadd! hd61700".
set(HDAS_EDITORS_DIR "${CMAKE_INSTALL_DATAROOTDIR}/hd61700-as/editors")
install(DIRECTORY editors/vim editors/vscode DESTINATION "${HDAS_EDITORS_DIR}")
if(NOT WIN32)
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/vim-pack")
  file(CREATE_LINK "../../../../../hd61700-as/editors/vim" "${PROJECT_BINARY_DIR}/vim-pack/hd61700"
       SYMBOLIC)
  install(FILES "${PROJECT_BINARY_DIR}/vim-pack/hd61700"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/pack/dist-bundle/opt")
endif()

# The Debian files. The copyright file is the LICENSE in the machine-readable format.
if(NOT WIN32)
  file(READ LICENSE license)
  if(NOT license MATCHES "Copyright \\(c\\) ([^\n]*)\n\n(.*)")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\" before its text")
  endif()
  set(HDAS_COPYRIGHT "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" text)
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(HDAS_LICENSE_TEXT " ${text}")
  configure_file(packaging/debian/copyright.in "${PROJECT_BINARY_DIR}/debian/copyright" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/debian/copyright" DESTINATION "${HDAS_DOC_DIR}"
          COMPONENT debian EXCLUDE_FROM_ALL)
  if(HDAS_GZIP)
    hdas_gzip("${PROJECT_SOURCE_DIR}/packaging/debian/changelog"
              "${PROJECT_BINARY_DIR}/debian/changelog.gz")
    install(FILES "${PROJECT_BINARY_DIR}/debian/changelog.gz" DESTINATION "${HDAS_DOC_DIR}"
            COMPONENT debian EXCLUDE_FROM_ALL)
  endif()
  install(FILES packaging/debian/lintian-overrides
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" RENAME hd61700-as
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()
