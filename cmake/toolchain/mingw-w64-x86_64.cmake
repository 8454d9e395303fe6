# Cross build for 64-bit Windows on a Debian machine (scripts/build windows), with Debian's
# mingw-w64 compilers of the POSIX thread model (g++-mingw-w64-x86-64-posix: std::thread and
# std::mutex need it) and a Qt for Windows built with them (scripts/qt-windows). Qt's own
# qt.toolchain.cmake chain-loads this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Programs are the build machine's; libraries and headers only mingw's and Qt's.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools (moc, uic, rcc, lrelease) are the build machine's, of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
set(Qt6LinguistTools_DIR ${QT_HOST_PATH_CMAKE_DIR}/Qt6LinguistTools CACHE PATH "")

# The tests run under Wine, each through scripts/wine-run (a private prefix, the DLLs' folders,
# the offscreen platform, Qt Test's output read from a file). scripts/build-qt-windows puts a
# copy of this file beside the Qt it builds, where there is no such script.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run)
endif()
