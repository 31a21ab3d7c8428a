# nc_cache_home: the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), where the install step
# keeps what it prepares outside the repository (scripts/prepare-*.sh).
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(nc_cache_home "$ENV{XDG_CACHE_HOME}")
else()
  set(nc_cache_home "$ENV{HOME}/.cache")
endif()
