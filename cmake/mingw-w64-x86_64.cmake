# Cross-compiles hd61700-as.exe for 64-bit Windows with MinGW-w64 (Debian package
# g++-mingw-w64-x86-64):
#   cmake --preset windows && cmake --build --preset windows
# or, without the preset,
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The program is linked statically (the C++ runtime and libgcc included), so that it runs
# on a bare Windows with nothing but its system DLLs. The test suite is not built for
# Windows: the native end-to-end tests run the .exe under wine instead (see
# HDAS_E2E_PROGRAM and HDAS_E2E_LAUNCHER in tests/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HDAS_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HDAS_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${HDAS_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${HDAS_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW tree only; programs run on the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${HDAS_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -O2, as the Linux builds: at -O3 GCC 12 reports false -Wrestrict warnings in the
# library's string concatenation.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a release build")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A release build carries no symbols (a few hundred KiB instead of megabytes).
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
