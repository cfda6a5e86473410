# Installs the build tree into PREFIX and checks what lands there: the programs (which
# must run and report their version) and the manual pages.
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

foreach(file bin/hd61700-as share/man/man1/hd61700-as.1 share/doc/hd61700-as/README.md
             bin/hd61700-dis share/man/man1/hd61700-dis.1)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND "${PREFIX}/bin/hd61700-as" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "\nhd61700-as [0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "installed program: status ${status}, output:\n${output}")
endif()
execute_process(COMMAND "${PREFIX}/bin/hd61700-dis" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "^hd61700-dis [0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "installed disassembler: status ${status}, output:\n${output}")
endif()
file(READ "${PREFIX}/share/man/man1/hd61700-as.1" page LIMIT 200)
if(NOT page MATCHES "\\.TH HD61700-AS 1")
  message(FATAL_ERROR "the installed manual page has no title line")
endif()
file(REMOVE_RECURSE "${PREFIX}")
