# Windows x86 (32-bit) console program that still starts on Windows XP.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LDPORTER_MINGW_TRIPLE i686-w64-mingw32)
# The win32 thread model keeps winpthreads, which imports functions XP lacks, out of the
# program. Its standard library has no std::mutex, so this build has no unit tests (the
# end-to-end tests run its program under wine).
set(LDPORTER_MINGW_THREADS win32)
set(LDPORTER_BUILD_TESTS OFF CACHE BOOL "Build the unit and end-to-end tests")
set(LDPORTER_WIN32_WINNT 0x0501 CACHE STRING "Oldest Windows version targeted")
set(LDPORTER_WINE_ARCH win32)
set(LDPORTER_WINDOWS_SUBSYSTEM 5.01 CACHE STRING "Console subsystem version written into the executable")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
