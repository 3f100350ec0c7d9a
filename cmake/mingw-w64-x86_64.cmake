# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, the
# "posix" thread model (std::thread on winpthreads). The programs are linked
# statically, so that dekcon.exe runs without the compiler's DLLs beside it.
# Programs built here run under Wine on the build machine (the test
# discovery and ctest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DEKCON_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DEKCON_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DEKCON_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DEKCON_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DEKCON_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# 64-bit file offsets (fseeko, ftello): decks and outputs past 2 GiB; the
# reentrant time functions (gmtime_r, localtime_r) that MinGW-w64 declares
# for POSIX code.
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -D_POSIX_THREAD_SAFE_FUNCTIONS=200112L")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(DEKCON_WINE NAMES wine wine64)
if(DEKCON_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DEKCON_WINE})
endif()
