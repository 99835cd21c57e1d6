# libdeflate, which inflates the records (zlib encodes them, and decides wherever the two
# could differ). The native build takes Debian's libdeflate-dev; the Windows builds take
# LDPORTER_LIBDEFLATE_ROOT, the folder where the scripts build Debian's source of it with
# the same mingw toolchain (scripts/lib/libdeflate.sh). Linked statically everywhere, so
# that the programs need no libdeflate where they run.
set(LDPORTER_LIBDEFLATE_ROOT "" CACHE PATH "libdeflate built for this toolchain: include/libdeflate.h, lib/libdeflate.a")
if(LDPORTER_LIBDEFLATE_ROOT)
  set(libdeflate_search PATHS ${LDPORTER_LIBDEFLATE_ROOT} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
elseif(WIN32)
  message(FATAL_ERROR "The Windows builds take LDPORTER_LIBDEFLATE_ROOT: scripts/test and scripts/release build it")
endif()
find_path(LDPORTER_LIBDEFLATE_INCLUDE_DIR libdeflate.h ${libdeflate_search} PATH_SUFFIXES include)
find_library(LDPORTER_LIBDEFLATE_LIBRARY NAMES libdeflate.a ${libdeflate_search} PATH_SUFFIXES lib)
if(NOT LDPORTER_LIBDEFLATE_INCLUDE_DIR OR NOT LDPORTER_LIBDEFLATE_LIBRARY)
  message(FATAL_ERROR "libdeflate not found: install Debian's libdeflate-dev, or set LDPORTER_LIBDEFLATE_ROOT")
endif()
add_library(libdeflate STATIC IMPORTED)
set_target_properties(libdeflate PROPERTIES IMPORTED_LOCATION ${LDPORTER_LIBDEFLATE_LIBRARY})
target_include_directories(libdeflate SYSTEM INTERFACE ${LDPORTER_LIBDEFLATE_INCLUDE_DIR})
