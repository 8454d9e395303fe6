# palvern_windows_program(TARGET FILE DESCRIPTION): what a Windows user expects of a program:
# its icon, a version resource from the product settings (name, version, publisher, site,
# licence) and an application manifest (common controls 6, per-monitor DPI awareness, the UTF-8
# code page), compiled in through one .rc file.
include(${PROJECT_SOURCE_DIR}/cmake/product/ProductSettings.cmake)

# palvern_rc_string(OUT TEXT): TEXT as the inside of a resource script's string literal.
function(palvern_rc_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\"\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(palvern_windows_program target file description)
    set(PALVERN_WINDOWS_FILE ${file})
    set(PALVERN_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
    set(PALVERN_WINDOWS_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
    set(PALVERN_WINDOWS_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
    set(PALVERN_WINDOWS_ICON "${PROJECT_SOURCE_DIR}/share/windows/palvern.ico")
    set(PALVERN_WINDOWS_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/${file}.manifest")
    # The publisher is the product, as the Debian package's vendor is.
    palvern_rc_string(PALVERN_PUBLISHER_RC "${PALVERN_PRODUCT_NAME}")
    palvern_rc_string(PALVERN_PRODUCT_NAME_RC "${PALVERN_PRODUCT_NAME}")
    palvern_rc_string(PALVERN_DESCRIPTION_RC "${description}")
    palvern_rc_string(PALVERN_SITE_RC "${PALVERN_SITE}")
    palvern_rc_string(PALVERN_LICENSE_RC "${PALVERN_LICENSE}")
    string(REPLACE "&" "&amp;" PALVERN_PRODUCT_NAME_XML "${PALVERN_PRODUCT_NAME}")
    string(REPLACE "<" "&lt;" PALVERN_PRODUCT_NAME_XML "${PALVERN_PRODUCT_NAME_XML}")
    configure_file(${PROJECT_SOURCE_DIR}/app/windows/palvern.manifest.in
        ${PALVERN_WINDOWS_MANIFEST} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/app/windows/palvern.rc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${file}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${file}.rc)
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${file}.rc APPEND PROPERTY OBJECT_DEPENDS
        ${PALVERN_WINDOWS_ICON} ${PALVERN_WINDOWS_MANIFEST})
endfunction()
