# The install's share/ part and the Debian package. Included at the end of the top-level
# CMakeLists.txt, after every program's folder, so that it sees every target and install rule.

include(GNUInstallDirs)

# The site, the manual and the bug tracker as software centres and the package show them:
# https:// is added when a setting has no scheme.
foreach(setting SITE MANUAL BUGTRACKER)
    if(PALVERN_${setting} MATCHES "^[A-Za-z][A-Za-z0-9+.-]*://")
        set(PALVERN_${setting}_URL "${PALVERN_${setting}}")
    else()
        set(PALVERN_${setting}_URL "https://${PALVERN_${setting}}")
    endif()
endforeach()

add_subdirectory(share)

# cpack -G DEB (scripts/package) makes palvern_<version>_<arch>.deb from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME palvern)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(CPACK_PACKAGE_VENDOR "${PALVERN_PRODUCT_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts text between its plain and its XML-escaped form")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "${PALVERN_PRODUCT_NAME} is a small desktop utility that converts text between its plain\n"
    "form and its XML-escaped form. Escaping replaces exactly the five characters\n"
    "that XML predefines (& ' \" < >) by their entity references, one level at a\n"
    "time. Unescaping turns exactly those five references back. Everything else\n"
    "comes back as it went in.")
# The description's quotation mark reaches the package as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PALVERN_STRIP "${CMAKE_STRIP}")
set(CPACK_PALVERN_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStage.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build is packaged for the architecture it was built for, Debian's name for the
# compiler's multiarch triplet (aarch64-linux-gnu: arm64); a native one for this machine's.
if(CMAKE_CROSSCOMPILING)
    execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PALVERN_PRODUCT_NAME} support <${PALVERN_SUPPORT_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PALVERN_SITE_URL}")
# The library dependencies come from dpkg-shlibdeps (package dpkg-dev), for a cross build
# with the libraries of its architecture (scripts/package sets DEB_HOST_ARCH). Qt loads its display
# plugins at run time, so shlibdeps cannot see them: the X11 one is needed to start at all, the
# Wayland one lets the program run natively there instead of through XWayland. Qt's own
# translations give the standard buttons and the context menus the program's language.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
include(CPack)
