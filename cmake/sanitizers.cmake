# Sanitized builds: LDPORTER_SANITIZERS lists the sanitizers every target of the build is
# compiled and linked with (the sanitizer run of the test suite uses address,undefined).
# LDPORTER_FUZZ builds the fuzz targets instead of the tests; it needs clang's libFuzzer
# and sanitizes with address,undefined unless told otherwise.
set(LDPORTER_SANITIZERS "" CACHE STRING "Sanitizers for every target, comma-separated (address,undefined)")
option(LDPORTER_FUZZ "Build the libFuzzer targets of tests/fuzz (clang) instead of the tests" OFF)

if(LDPORTER_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang's libFuzzer: configure with CC=clang CXX=clang++")
  endif()
  if(NOT LDPORTER_SANITIZERS)
    set(LDPORTER_SANITIZERS address,undefined)
  endif()
  # Coverage feedback for libFuzzer in every object; only the fuzz targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(LDPORTER_SANITIZERS)
  # Any finding ends the process: a test or a fuzz run then fails instead of reading on.
  add_compile_options(-fsanitize=${LDPORTER_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${LDPORTER_SANITIZERS})
endif()
