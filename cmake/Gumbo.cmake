# The HTML5 parser as the target Gumbo::gumbo: the same C sources on Linux and on Windows, fetched
# once from Debian's source package by scripts/prepare-gumbo.sh and compiled here as a static
# library, so both platforms build the same tree from the same page.
if(TARGET Gumbo::gumbo)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/CacheHome.cmake)
set(GUMBO_SOURCE_DIR "${nc_cache_home}/novel-collector/gumbo/src" CACHE PATH
    "The gumbo-parser C sources (scripts/prepare-gumbo.sh)")
if(NOT EXISTS ${GUMBO_SOURCE_DIR}/gumbo.h)
  message(FATAL_ERROR "The HTML parser's source is not in ${GUMBO_SOURCE_DIR}: run "
                      "scripts/install-deps.sh (or scripts/prepare-gumbo.sh)")
endif()
# The parser's allocation routines (its util.c) are ours: src/site/parser_memory gives every
# document's blocks an arena of their own (ParserMemory.h).
file(GLOB nc_gumbo_sources ${GUMBO_SOURCE_DIR}/*.c)
list(FILTER nc_gumbo_sources EXCLUDE REGEX "/util\\.c$")
add_library(gumbo_parser STATIC ${nc_gumbo_sources})
set_target_properties(gumbo_parser PROPERTIES C_STANDARD 11 C_EXTENSIONS OFF
                                              POSITION_INDEPENDENT_CODE ON)
# Our own file, with our warnings, beside the library's.
set(nc_parser_memory ${CMAKE_CURRENT_LIST_DIR}/../src/site/parser_memory/ParserMemory.c)
target_sources(gumbo_parser PRIVATE ${nc_parser_memory})
set_source_files_properties(${nc_parser_memory} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-Wpedantic")
# Third-party code: its warnings are not ours to mend, and its header is included as a system one.
target_compile_options(gumbo_parser PRIVATE -w)
target_include_directories(gumbo_parser SYSTEM INTERFACE ${GUMBO_SOURCE_DIR}
                           ${CMAKE_CURRENT_LIST_DIR}/../src/site/parser_memory)
add_library(Gumbo::gumbo ALIAS gumbo_parser)
