# Windows x86-64 console program, cross-built with mingw-w64 (win32 thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LDPORTER_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model gives the standard library its std::mutex, which the unit tests
# (GoogleTest) need. The program itself makes its threads through the platform layer.
set(LDPORTER_MINGW_THREADS posix)
set(LDPORTER_WIN32_WINNT 0x0601 CACHE STRING "Oldest Windows version targeted")
set(LDPORTER_WINE_ARCH win64)
set(LDPORTER_WINDOWS_SUBSYSTEM "" CACHE STRING "Console subsystem version written into the executable")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
