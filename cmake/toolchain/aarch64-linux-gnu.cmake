# Cross build for arm64 on a Debian machine of another architecture (scripts/build arm64), with
# Debian's cross compiler (crossbuild-essential-arm64) and the arm64 Qt of multiarch
# (qt6-base-dev:arm64), whose libraries lie beside the machine's own in /usr/lib/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The programs and the tests run under user-mode emulation (qemu-user-static); ctest starts
# each test through it.
find_program(PALVERN_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PALVERN_QEMU_AARCH64})

# Qt's build tools (moc, uic, rcc) are the build machine's own, from its Qt of the same version.
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
    OUTPUT_VARIABLE _palvern_build_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${_palvern_build_multiarch}/cmake)

# Programs are the build machine's; libraries and headers only the target's. pkg-config, the
# build machine's, reads only the arm64 libraries' files.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# The translations' tools (lupdate, lrelease) are the build machine's too: Debian has no arm64
# package of them that installs beside the machine's own.
set(Qt6LinguistTools_DIR ${QT_HOST_PATH_CMAKE_DIR}/Qt6LinguistTools CACHE PATH "")
