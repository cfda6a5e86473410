# The TextMate grammar through the tokeniser VS Code uses. Skipped (with the reason) where
# node or the npm packages vscode-textmate and vscode-oniguruma are not installed; their
# folder is $ENV{HDAS_NODE_MODULES}, else NODE_MODULES.
#   cmake -DSCRIPT= -DGRAMMAR= -DLINES= -DEXAMPLES_DIR= -DNODE_MODULES= -P run_textmate.cmake
if(DEFINED ENV{HDAS_NODE_MODULES})
  set(NODE_MODULES "$ENV{HDAS_NODE_MODULES}")
endif()
find_program(NODE NAMES node nodejs)
if(NOT NODE)
  message("skipped: node is not installed (apt-get install nodejs npm)")
  return()
endif()
if(NOT EXISTS "${NODE_MODULES}/vscode-textmate" OR NOT EXISTS "${NODE_MODULES}/vscode-oniguruma")
  get_filename_component(prefix "${NODE_MODULES}" DIRECTORY)
  message("skipped: vscode-textmate and vscode-oniguruma are not in ${NODE_MODULES} "
          "(npm install --prefix ${prefix} vscode-textmate vscode-oniguruma, or set HDAS_NODE_MODULES)")
  return()
endif()
file(GLOB examples "${EXAMPLES_DIR}/*.asm")
execute_process(COMMAND "${NODE}" "${SCRIPT}" "${GRAMMAR}" "${LINES}" "${NODE_MODULES}" ${examples}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the TextMate grammar fails its checks")
endif()
