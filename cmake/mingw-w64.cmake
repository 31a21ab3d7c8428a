# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads flavour, so that
# std::thread and std::mutex work). Programs link statically: they import system DLLs only.
# Tests run under Wine through CMAKE_CROSSCOMPILING_EMULATOR, with a Wine prefix of the build
# folder's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NC_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NC_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NC_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NC_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NC_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread go into each program, so no DLL of the compiler sits beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# PCRE2 cross-built by scripts/prepare-pcre2-mingw.sh from Debian's source package.
include(${CMAKE_CURRENT_LIST_DIR}/CacheHome.cmake)
set(PCRE2_MINGW_PREFIX "${nc_cache_home}/novel-collector/pcre2-mingw/prefix" CACHE PATH
    "Install prefix of PCRE2 cross-built for MinGW-w64")
# minizip cross-built by scripts/prepare-minizip-mingw.sh from Debian's zlib source package.
set(MINIZIP_MINGW_PREFIX "${nc_cache_home}/novel-collector/minizip-mingw/prefix" CACHE PATH
    "Install prefix of minizip cross-built for MinGW-w64")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine-prefix")
