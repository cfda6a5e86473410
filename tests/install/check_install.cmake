# Installs the build tree into PREFIX and checks what lands there: the programs (which
# must run and report their version), their manual pages (gzipped, and unzipped the pages
# in SOURCE_DIR/man), the documentation, the examples and the editor files.
file(REMOVE_RECURSE "${PREFIX}")
set(config_args)
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                        ${config_args}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(file bin/hd61700-as share/man/man1/hd61700-as.1.gz share/doc/hd61700-as/README.md
             bin/hd61700-dis share/man/man1/hd61700-dis.1.gz
             bin/hd61700-run share/man/man1/hd61700-run.1.gz
             share/doc/hd61700-as/LICENSE share/doc/hd61700-as/examples/hello.asm
             share/doc/hd61700-as/examples/logo.bmp)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The editor files as they stand in editors/, and the link through which vim finds its
# files ("packadd hd61700").
file(GLOB_RECURSE editor_files RELATIVE "${SOURCE_DIR}/editors" "${SOURCE_DIR}/editors/*")
foreach(file IN LISTS editor_files)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/editors/${file}"
                          "${PREFIX}/share/hd61700-as/editors/${file}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "not installed as in editors/: share/hd61700-as/editors/${file}")
  endif()
endforeach()
if(NOT WIN32)
  set(pack "${PREFIX}/share/vim/vimfiles/pack/dist-bundle/opt/hd61700")
  if(NOT IS_SYMLINK "${pack}" OR NOT EXISTS "${pack}/syntax/hd61700.vim")
    message(FATAL_ERROR "the vim package link ${pack} does not lead to the vim files")
  endif()
endif()
# The Debian files are the package's alone.
foreach(file share/doc/hd61700-as/copyright share/doc/hd61700-as/changelog.gz)
  if(EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "installed outside the package: ${file}")
  endif()
endforeach()

execute_process(COMMAND "${PREFIX}/bin/hd61700-as" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "\nhd61700-as [0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "installed program: status ${status}, output:\n${output}")
endif()
foreach(program hd61700-dis hd61700-run)
  execute_process(COMMAND "${PREFIX}/bin/${program}" --version
                  RESULT_VARIABLE status OUTPUT_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT output MATCHES "^${program} [0-9]+\\.[0-9]+\n$")
    message(FATAL_ERROR "installed ${program}: status ${status}, output:\n${output}")
  endif()
endforeach()
foreach(program hd61700-as hd61700-dis hd61700-run)
  execute_process(COMMAND gzip -dc "${PREFIX}/share/man/man1/${program}.1.gz"
                  RESULT_VARIABLE status OUTPUT_VARIABLE page)
  file(READ "${SOURCE_DIR}/man/${program}.1" source_page)
  if(NOT status EQUAL 0 OR NOT page STREQUAL source_page)
    message(FATAL_ERROR "the installed manual page is not man/${program}.1 (gzip: ${status})")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
