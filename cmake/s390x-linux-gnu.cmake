# Cross-compiling talvex for big-endian 64-bit IBM Z (Debian's s390x).
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
