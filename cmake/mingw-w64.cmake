# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix), the
# programs linked statically so that they run without the compiler's DLLs, and every program that
# the build or CTest runs started under Wine.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZELCOR_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix flavour: std::thread needs its threads model.
set(CMAKE_C_COMPILER ${ZELCOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELCOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELCOR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZELCOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: zelcor.exe is one file.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Wine (the "wine" package's launcher, else wine64 itself) runs every program that the build or
# CTest starts, through cmake/wine-run with its prefix in the build tree.
find_program(ZELCOR_WINE NAMES wine wine64 HINTS /usr/lib/wine PATHS /usr/lib/wine)
if(ZELCOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run
      ${CMAKE_BINARY_DIR}/wineprefix)
endif()
