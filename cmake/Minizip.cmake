# minizip (zlib's contrib) and the zlib under it (the EPUB writer deflates entries itself) as the
# target Minizip::minizip: on Linux Debian's libminizip-dev and zlib through pkg-config, on Windows
# the static library that scripts/prepare-minizip-mingw.sh cross-built from Debian's zlib source,
# over the static zlib of libz-mingw-w64-dev.
if(TARGET Minizip::minizip)
  return()
endif()
if(WIN32)
  find_library(MINIZIP_MINGW_LIBRARY minizip PATHS ${MINIZIP_MINGW_PREFIX}/lib NO_DEFAULT_PATH
               NO_CMAKE_FIND_ROOT_PATH)
  find_library(ZLIB_MINGW_LIBRARY NAMES libz.a z)
  if(NOT MINIZIP_MINGW_LIBRARY OR NOT EXISTS ${MINIZIP_MINGW_PREFIX}/include/minizip/zip.h
     OR NOT ZLIB_MINGW_LIBRARY)
    message(FATAL_ERROR "minizip for MinGW-w64 not found in ${MINIZIP_MINGW_PREFIX}, or zlib "
                        "missing: run scripts/install-deps.sh (or scripts/prepare-minizip-mingw.sh)")
  endif()
  add_library(Minizip::minizip STATIC IMPORTED GLOBAL)
  set_target_properties(Minizip::minizip PROPERTIES
    IMPORTED_LOCATION ${MINIZIP_MINGW_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${MINIZIP_MINGW_PREFIX}/include/minizip
    INTERFACE_LINK_LIBRARIES ${ZLIB_MINGW_LIBRARY})
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET GLOBAL minizip zlib)
  add_library(Minizip::minizip ALIAS PkgConfig::MINIZIP)
endif()
