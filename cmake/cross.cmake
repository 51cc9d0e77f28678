# SPDX-License-Identifier: MIT
# Toolchain file for the cross builds of .ci/cross: cmake -DHYDROKIT_CROSS=TRIPLE
# -DCMAKE_TOOLCHAIN_FILE=cmake/cross.cmake, with Debian's g++-TRIPLE and qemu-user. The programs
# and tests are linked statically, so that qemu runs them without the target's loader and an
# i686 build runs on an x86-64 kernel as it is.
#
# i686 computes with SSE2 (-msse2 -mfpmath=sse): x87's 80-bit registers would round every
# intermediate twice, and no report could then be the same as on other machines.
set(HYDROKIT_CROSS "" CACHE STRING "The target triple, e.g. aarch64-linux-gnu")
if(NOT HYDROKIT_CROSS)
  message(FATAL_ERROR "cmake/cross.cmake needs -DHYDROKIT_CROSS=TRIPLE (e.g. i686-linux-gnu)")
endif()
# try_compile projects get the triple too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HYDROKIT_CROSS)
string(REGEX MATCH "^[^-]+" hydrokit_cross_cpu "${HYDROKIT_CROSS}")
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${hydrokit_cross_cpu})
set(CMAKE_CXX_COMPILER ${HYDROKIT_CROSS}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${HYDROKIT_CROSS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# g++ 12 at -O3 warns of a restrict overlap inside std::string's operator+ on 32-bit targets, a
# false positive of the compiler's (its bug 105329): a warning, never an error.
set(CMAKE_CXX_FLAGS_INIT "-Wno-error=restrict")
set(hydrokit_qemu_cpu ${hydrokit_cross_cpu})
if(hydrokit_cross_cpu STREQUAL "i686")
  string(APPEND CMAKE_CXX_FLAGS_INIT " -msse2 -mfpmath=sse")
  set(hydrokit_qemu_cpu "")  # the x86-64 kernel runs it
elseif(hydrokit_cross_cpu MATCHES "^arm")
  set(hydrokit_qemu_cpu arm)
endif()
if(hydrokit_qemu_cpu)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${hydrokit_qemu_cpu})
endif()
