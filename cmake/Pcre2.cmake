# PCRE2 (8-bit) as the target Pcre2::pcre2: on Linux Debian's libpcre2-dev through pkg-config, on
# Windows the static library that scripts/prepare-pcre2-mingw.sh cross-built from the same
# Debian source (PCRE2_MINGW_PREFIX, set by cmake/mingw-w64.cmake).
if(TARGET Pcre2::pcre2)
  return()
endif()
if(WIN32)
  find_library(PCRE2_MINGW_LIBRARY pcre2-8 PATHS ${PCRE2_MINGW_PREFIX}/lib NO_DEFAULT_PATH
               NO_CMAKE_FIND_ROOT_PATH)
  if(NOT PCRE2_MINGW_LIBRARY OR NOT EXISTS ${PCRE2_MINGW_PREFIX}/include/pcre2.h)
    message(FATAL_ERROR "PCRE2 for MinGW-w64 not found in ${PCRE2_MINGW_PREFIX}: "
                        "run scripts/install-deps.sh (or scripts/prepare-pcre2-mingw.sh)")
  endif()
  add_library(Pcre2::pcre2 STATIC IMPORTED GLOBAL)
  set_target_properties(Pcre2::pcre2 PROPERTIES
    IMPORTED_LOCATION ${PCRE2_MINGW_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${PCRE2_MINGW_PREFIX}/include
    INTERFACE_COMPILE_DEFINITIONS PCRE2_STATIC)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET GLOBAL libpcre2-8)
  add_library(Pcre2::pcre2 ALIAS PkgConfig::PCRE2)
endif()
