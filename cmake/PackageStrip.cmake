# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files before it packs them: the programs,
# already stripped of their symbols, also lose the compiler's notes (.comment, .note), as
# Debian's own packaging strips them.
file(GLOB_RECURSE _palvern_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
if(NOT _palvern_programs)
    message(FATAL_ERROR "No staged program under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS _palvern_programs)
    execute_process(
        COMMAND "${CPACK_PALVERN_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${CPACK_PALVERN_STRIP} failed on ${program}")
    endif()
endforeach()
