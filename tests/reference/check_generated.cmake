# Runs the generator into a scratch directory and compares what it writes with the files
# committed under docs/ and editors/: a table change without a new reference fails here.
#   cmake -DGENERATOR=... -DSOURCE_DIR=... -DSCRATCH=... -P check_generated.cmake
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()
file(GLOB_RECURSE written RELATIVE "${SCRATCH}" "${SCRATCH}/*")
list(LENGTH written count)
if(count EQUAL 0)
  message(FATAL_ERROR "the generator wrote nothing")
endif()
set(stale "")
foreach(name IN LISTS written)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}/${name}"
                          "${SOURCE_DIR}/${name}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale "${name}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "not what the generator writes today: ${stale}\n"
                      "run: cmake --build <build dir> --target reference")
endif()
message(STATUS "${count} generated files are up to date")
