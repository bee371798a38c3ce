# Windows x86-64 with Debian's mingw-w64 cross compiler
# (g++-mingw-w64-x86-64-posix). The posix thread model, because GCC 12's
# win32 model has no <thread>, which the server and the engine use. (The
# pause between line changes spins on QueryPerformanceCounter here; a sleep
# under MinGW is Sleep, 1.1 ms at best.)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ICS307_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ICS307_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ICS307_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ICS307_MINGW_TRIPLE}-windres)

# Libraries and headers only from the Windows side; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ICS307_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in: a program runs on Windows
# or under wine without any MinGW DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ctest runs each test program once under Debian's wine (/usr/lib/wine, not
# on PATH) through wine-test-run of the tests' wine harness (tests/wine), in
# a wine prefix that the tests' wine_prefix fixture makes fresh for every
# ctest run (wine-prefix).
# Every wine start goes through wine-namespace: wine never sees the machine's
# /dev, where it would map /dev/ttyS0 (the console here) to COM1 by itself.
# Mono and Gecko are left out, they would ask for a download; wine's own
# error messages stay on (WINEDEBUG=fixme-all).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR AND EXISTS /usr/lib/wine/wine64)
  get_filename_component(ICS307_WINE_TOOLS "${CMAKE_CURRENT_LIST_DIR}/../../tests/wine" ABSOLUTE)
  set(ICS307_WINE_ENVIRONMENT
    env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=fixme-all WINEDLLOVERRIDES=mscoree,mshtml=)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ICS307_WINE_ENVIRONMENT} ${ICS307_WINE_TOOLS}/wine-test-run)
endif()
