# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HRANOVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HRANOVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HRANOVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HRANOVO_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW sysroot and the prefixes named in
# CMAKE_PREFIX_PATH (the cross-built Qt, libpng, zlib, GoogleTest); programs from the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${HRANOVO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# HRANOVO_MINGW_PREFIX: where scripts/windows.sh installs the cross-built parts.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HRANOVO_MINGW_PREFIX)
if(HRANOVO_MINGW_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${HRANOVO_MINGW_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${HRANOVO_MINGW_PREFIX})
endif()
