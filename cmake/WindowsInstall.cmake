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

# What scripts/package-windows writes into the installer, as JSON (the texts may hold any
# character).
if(PALVERN_SITE MATCHES "^[A-Za-z][A-Za-z0-9+.-]*://")
    set(_palvern_site_url "${PALVERN_SITE}")
else()
    set(_palvern_site_url "https://${PALVERN_SITE}")
endif()
set(_palvern_json "{}")
foreach(pair "name;${PALVERN_PRODUCT_NAME}" "publisher;${PALVERN_PRODUCT_NAME}"
             "version;${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0" "site;${_palvern_site_url}"
             "app_id;${PALVERN_APP_ID}" "icon;${PROJECT_SOURCE_DIR}/share/windows/palvern.ico")
    list(GET pair 0 key)
    list(SUBLIST pair 1 -1 value)
    string(JOIN ";" value ${value})
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(JSON _palvern_json SET "${_palvern_json}" "${key}" "\"${value}\"")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/windows-package.json "${_palvern_json}\n")
