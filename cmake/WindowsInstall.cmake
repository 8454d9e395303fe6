# The Windows install: the programs and their runtime in bin/ (app/windows/WindowsRuntime.cmake),
# the licence and Qt's licence notices in share/doc/palvern/. scripts/package windows makes the
# installer and the portable archive from it.
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/product/ProductSettings.cmake)

set(_palvern_licence ${PROJECT_BINARY_DIR}/LICENSE.txt)
file(WRITE ${_palvern_licence} "${PALVERN_PRODUCT_NAME} ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}\n\n${PALVERN_LICENSE}\n\n"
    "${PALVERN_PRODUCT_NAME} uses Qt ${Qt6_VERSION} (https://www.qt.io), available under the GNU Lesser General\n"
    "Public License version 3 (qt/LGPL-3.0-only.txt), and the GCC runtime libraries\n"
    "of mingw-w64, under the GPL version 3 with the GCC Runtime Library Exception.\n")
install(FILES ${_palvern_licence} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/palvern)
# Qt's notices, from the Qt that the programs were built against.
get_filename_component(_palvern_qt_root "${Qt6_DIR}/../../.." ABSOLUTE)
install(FILES ${_palvern_qt_root}/LICENSES/LGPL-3.0-only.txt ${_palvern_qt_root}/LICENSES/GPL-3.0-only.txt
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/palvern/qt)
