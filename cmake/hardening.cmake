# The hardening flags of Debian's own packages, for every target built here: position
# independent executables, a stack protector, fortified library calls, read-only
# relocations bound at start. Left out on Windows (MinGW's runtime has other means), in
# WebAssembly (where none of them applies) and under the sanitizers (which fortified calls
# would hide faults from).
if(NOT HDAS_HARDENING OR WIN32 OR EMSCRIPTEN OR HDAS_SANITIZE OR HDAS_FUZZ)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "HDAS_HAS${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    add_compile_options(${flag})
  endif()
endforeach()
# Fortified calls need the optimiser; a compiler that defines the macro itself is
# overridden rather than warned about.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(LINKER:-z,relro LINKER:-z,now)
