# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files before it packs them, for what
# Debian's own packaging adds to an install: the programs, already stripped of their symbols,
# also lose the compiler's notes (.comment, .note), and lintian's overrides for the package
# (share/lintian/overrides/palvern, each with its reason) go into the package only.
set(_palvern_stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB _palvern_programs "${_palvern_stage}/bin/*")
if(NOT _palvern_programs)
    message(FATAL_ERROR "No staged program in ${_palvern_stage}/bin")
endif()
foreach(program IN LISTS _palvern_programs)
    execute_process(
        COMMAND "${CPACK_PALVERN_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${CPACK_PALVERN_STRIP} failed on ${program}")
    endif()
endforeach()

file(COPY "${CPACK_PALVERN_SOURCE_DIR}/share/lintian/overrides/palvern"
     DESTINATION "${_palvern_stage}/share/lintian/overrides"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
