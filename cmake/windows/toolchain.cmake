# 64-bit Windows from this Debian machine: mingw-w64's GCC with POSIX threads (std::thread,
# std::jthread), the programs linked statically so that they carry their C++ runtime, and run
# under wine for the tests (wine.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(hs_mingw x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${hs_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${hs_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${hs_mingw}-windres)

# The libraries built for Windows (scripts/windows/third_party.sh) and mingw's own; never the
# build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${hs_mingw} ${HS_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
