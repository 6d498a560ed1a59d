# Cross build for 32-bit Windows with Debian's MinGW-w64 i686 toolchain
# (g++-mingw-w64-i686, binutils-mingw-w64-i686). The win32 thread model is
# preferred: it needs no threading DLL. The C and C++ runtimes of GCC are
# linked in, so that the module and the programs need only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KESTREL_MINGW_PREFIX i686-w64-mingw32)

find_program(KESTREL_MINGW_CXX NAMES ${KESTREL_MINGW_PREFIX}-g++-win32 ${KESTREL_MINGW_PREFIX}-g++
             REQUIRED)
find_program(KESTREL_MINGW_CC NAMES ${KESTREL_MINGW_PREFIX}-gcc-win32 ${KESTREL_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${KESTREL_MINGW_CXX})
if(KESTREL_MINGW_CC)
    set(CMAKE_C_COMPILER ${KESTREL_MINGW_CC})
endif()
set(CMAKE_RC_COMPILER ${KESTREL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KESTREL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic, not the x87's: its 80-bit intermediates make two computations
# of one angle differ (the needle tables compare them), and the simulator may
# lower the x87's precision for its graphics. The stack is realigned where SSE
# needs it, since the simulator calls the gauges on a 4-byte aligned stack.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")

set(KESTREL_STATIC_RUNTIME "-static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${KESTREL_STATIC_RUNTIME})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${KESTREL_STATIC_RUNTIME})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${KESTREL_STATIC_RUNTIME})

# The programs built here run under Wine, in a Wine folder of the build's own
# (scripts/wine/run prepares it on first use).
get_filename_component(KESTREL_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine/run ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTREL_WINE_RUN} --wine-dir ${CMAKE_BINARY_DIR}/wine)
