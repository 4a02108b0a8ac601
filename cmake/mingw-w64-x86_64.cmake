# Cross-building the suite for 64-bit Windows with Debian's mingw-w64
# (the -posix compilers: the -win32 ones have no std::thread), statically
# linked so the programs need no DLL beside them. CTest runs the test
# programs through Wine, by tests/windows/wine.sh: without Wine's own
# messages, in the tests' prefix.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

# Only the cross sysroot (and folders given in CMAKE_PREFIX_PATH, such as
# the FLTK build) for libraries and headers; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static: the C++ run time, winpthreads and libgomp, so an .exe
# imports only system DLLs (KERNEL32, msvcrt and the window system's).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(OpenMP_gomp_LIBRARY /usr/lib/gcc/${_triple}/12-posix/libgomp.a CACHE FILEPATH
    "The static OpenMP run time")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine.sh CACHE FILEPATH
    "Runs the Windows test programs")
