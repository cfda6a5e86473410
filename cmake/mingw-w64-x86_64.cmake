# Cross-compiles hd61700-as.exe for 64-bit Windows with MinGW-w64 (Debian package
# g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The program is linked statically, so that it runs on a Windows without the MinGW
# runtime DLLs. The test suite is not built for Windows; the native end-to-end tests run
# the .exe under wine instead (HDAS_E2E_LAUNCHER and HDAS_E2E_PROGRAM).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HDAS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HDAS_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${HDAS_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${HDAS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HDAS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
