# Cross-build for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# The runtime (libgcc, libstdc++, winpthread) is linked statically, so the
# .exe files run on Windows and under Wine without any MinGW DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELTRIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELTRIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTRIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELTRIX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELTRIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# -O2 as in the native CI build: at -O3 GCC 12 warns falsely (-Wrestrict) on
# some string concatenations, and warnings are errors there.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of release builds")

# ctest runs the Windows test binaries through Wine (the caller sets WINEPREFIX).
find_program(VELTRIX_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT VELTRIX_WINE64)
  find_program(VELTRIX_WINE64 NAMES wine64 wine)
endif()
if(VELTRIX_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTRIX_WINE64})
endif()
