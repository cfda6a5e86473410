# The vim syntax and file-type detection, checked by vim itself without a terminal.
# Skipped (with the reason) where vim is not installed.
#   cmake -DSCRIPT= -DRUNTIME= -DLINES= -DEXAMPLES_DIR= -DSCRATCH= -P run_vim.cmake
find_program(VIM NAMES vim)
if(NOT VIM)
  message("skipped: vim is not installed (apt-get install vim)")
  return()
endif()
file(MAKE_DIRECTORY "${SCRATCH}")
set(modeline "${SCRATCH}/modeline.asm")
file(WRITE "${modeline}" "; a program\n ORG 0\n LD $1,$2\n; vim: ft=hd61700\n")
file(GLOB examples "${EXAMPLES_DIR}/*.asm")
string(REPLACE ";" " " examples "${examples}")
set(result "${SCRATCH}/vim-result.txt")
file(REMOVE "${result}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "HDAS_LINES=${LINES}" "HDAS_EXAMPLES=${examples}"
          "HDAS_RESULT=${result}" "HDAS_MODELINE=${modeline}"
          "${VIM}" -N -u NONE -i NONE -es --cmd "set rtp^=${RUNTIME}" -S "${SCRIPT}"
  RESULT_VARIABLE status TIMEOUT 120)
if(EXISTS "${result}")
  file(READ "${result}" report)
  message("${report}")
endif()
if(NOT status EQUAL 0 OR NOT EXISTS "${result}")
  message(FATAL_ERROR "the vim syntax fails its checks (vim status ${status})")
endif()
