# What palvern.exe needs beside it to run where it was built (build-windows/bin/) and where it is
# installed: Qt's DLLs, the windows platform plugin (and the offscreen one, for the tests and
# headless checks) in platforms/, the windowsvista style in styles/, the mingw runtime DLLs, and
# a qt.conf that makes the program look for its plugins beside itself rather than at the prefix
# Qt was built for. The install rules put the same files into the install's bin/.

set(_palvern_qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets)
set(_palvern_mingw_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The mingw runtime ${dll} was not found (scripts/install-deps windows)")
    endif()
    get_filename_component(path "${path}" REALPATH)
    list(APPEND _palvern_mingw_dlls "${path}")
endforeach()

set(_palvern_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(_palvern_qt_conf ${CMAKE_CURRENT_BINARY_DIR}/qt.conf)
file(WRITE ${_palvern_qt_conf} "[Paths]\nPrefix = .\nPlugins = .\n")

set(_palvern_runtime_commands)
foreach(dll IN LISTS _palvern_qt_dlls)
    list(APPEND _palvern_runtime_commands
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${dll}> ${_palvern_bin}/)
endforeach()
list(APPEND _palvern_runtime_commands
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_palvern_mingw_dlls} ${_palvern_qt_conf} ${_palvern_bin}/
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_palvern_bin}/platforms ${_palvern_bin}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
        $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>
        ${_palvern_bin}/platforms/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
        $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${_palvern_bin}/styles/)
add_custom_target(windows_runtime ALL ${_palvern_runtime_commands}
    COMMENT "Putting the Qt and mingw runtime beside palvern.exe" VERBATIM)
add_dependencies(palvern windows_runtime)

include(GNUInstallDirs)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    ${_palvern_mingw_dlls} ${_palvern_qt_conf} DESTINATION ${CMAKE_INSTALL_BINDIR})
# The offscreen platform goes too: the installed program can be started without a desktop, as
# the package check does.
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
    $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>
    DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
    DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
