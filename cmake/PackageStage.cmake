# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files before it packs them, for what
# Debian's own packaging adds to an install: the programs, already stripped of their symbols,
# also lose the compiler's notes (.comment, .note).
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

