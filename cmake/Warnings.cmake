# Warnings for the project's own targets only.
function(enable_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# The platform this build is for: "windows" (the MinGW-w64 cross build) or "linux". Code that
# depends on it lives in a subfolder of its layer named for the platform service it stands on
# (src/text/posix and src/text/win32, src/web/curl and src/web/winhttp, ...); shared code stays
# at the top of the layer's folder.
if(WIN32)
  set(NC_PLATFORM windows)
  set(NC_SYSTEM_FOLDER win32)  # the subfolder of the layers that stand on the system's own API
else()
  set(NC_PLATFORM linux)
  set(NC_SYSTEM_FOLDER posix)
endif()
cmake_path(SET NC_SOURCE_ROOT NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../src")

# One static library per source folder, from every .cpp in it and, given PLATFORM <subfolder>,
# every .cpp of that subfolder. A folder without sources yet gives an interface library so that
# the tree always configures. Arguments after the folder (and the PLATFORM pair) are link
# dependencies.
function(add_layer_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "PLATFORM" "")
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(layer_PLATFORM)
    file(GLOB platform_sources CONFIGURE_DEPENDS ${folder}/${layer_PLATFORM}/*.cpp)
    list(APPEND sources ${platform_sources})
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${NC_SOURCE_ROOT})
    enable_project_warnings(${name})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${NC_SOURCE_ROOT})
    set(scope INTERFACE)
  endif()
  target_link_libraries(${name} ${scope} ${layer_UNPARSED_ARGUMENTS})
endfunction()
