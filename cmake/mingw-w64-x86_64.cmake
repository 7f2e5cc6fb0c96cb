# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (POSIX threads),
# statically linked so that a program needs no DLL beside it. The shipped
# player is 32-bit; this build of the same sources is what machines that run
# no 32-bit code test:
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CORVANE_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
