# Cross-compiles the Windows console program with MinGW-w64 (x86_64, posix thread model)
# and runs what it builds, the test programs included, under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELDRUN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELDRUN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELDRUN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELDRUN_MINGW_TRIPLE}-windres)

# One self-contained .exe: no libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# zlib from libz-mingw-w64-dev: its static library, not the import library of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_FIND_ROOT_PATH /usr/${VELDRUN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VELDRUN_WINE NAMES wine wine64 REQUIRED)
# Debian's 64-bit Wine has no preloader: its program break is placed at random up to 1 GiB
# above its loader, and about one start in a few thousand it lies over 0x7FFE0000, where
# Wine must map Windows' shared user data. Wine then ends with status 1 before the program
# runs, silently under WINEDEBUG=-all. Without address randomisation the break starts right
# after the loader, far below that address.
find_program(VELDRUN_SETARCH setarch)
if(VELDRUN_SETARCH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELDRUN_SETARCH} -R ${VELDRUN_WINE})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELDRUN_WINE})
endif()
