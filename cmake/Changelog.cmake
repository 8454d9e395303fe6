# Reading the newest entry of a changelog in Debian's format (share/doc/changelog.in):
#
#   palvern (1.0) unstable; urgency=medium
#
#     * An item, whose lines after the first
#       are indented by four spaces.
#
#    -- Name <address>  Wed, 16 Dec 2026 12:00:00 +0000

# palvern_xml_text(<var>): the variable's text with & < > written as XML references.
macro(palvern_xml_text var)
    string(REPLACE "&" "&amp;" ${var} "${${var}}")
    string(REPLACE "<" "&lt;" ${var} "${${var}}")
    string(REPLACE ">" "&gt;" ${var} "${${var}}")
endmacro()

# palvern_read_changelog(<file> <version> <date-var> <items-var> <indent>): the date of the
# newest entry as YYYY-MM-DD, and its items as AppStream markup, one <li> a line indented by
# <indent> spaces; <items-var>_COUNT is the number of items and <items-var>_<n> the text of
# item n (from 1), written for XML. Stops with a message when the entry does not have that form or is not the
# entry of <version>.
# The text is walked line by line with string(FIND), not as a list, so that a ';' or a '['
# in it stays as it is.
function(palvern_read_changelog file expected_version date_var items_var indent)
    file(READ "${file}" text)
    string(REPEAT " " ${indent} margin)
    set(version "")
    set(date "")
    set(items "")
    set(item "")
    set(count 0)
    while(NOT text STREQUAL "")
        string(FIND "${text}" "\n" end)
        if(end EQUAL -1)
            set(line "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${text}" ${end} -1 text)
        endif()

        if(version STREQUAL "")
            if(NOT line MATCHES "^[a-z0-9][a-z0-9.+-]+ \\(([^)]+)\\) [^;]+; urgency=[a-z]+$")
                message(FATAL_ERROR "${file}: the first line is no changelog entry's header: \"${line}\"")
            endif()
            set(version "${CMAKE_MATCH_1}")
            if(NOT version STREQUAL expected_version)
                message(FATAL_ERROR
                    "${file}: the newest entry is version ${version}, but this is version "
                    "${expected_version}: add an entry for it.")
            endif()
            continue()
        endif()
        if(line MATCHES "^(  \\* | -- )(.*)$")
            if(NOT item STREQUAL "")
                palvern_xml_text(item)
                string(APPEND items "${margin}<li>${item}</li>\n")
                math(EXPR count "${count} + 1")
                set(${items_var}_${count} "${item}" PARENT_SCOPE)
            endif()
            set(item "")
            if(CMAKE_MATCH_1 STREQUAL " -- ")
                if(line MATCHES "<.+>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
                    set(day "${CMAKE_MATCH_1}")
                    set(year "${CMAKE_MATCH_3}")
                    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
                    list(FIND months "${CMAKE_MATCH_2}" month)
                    math(EXPR month "${month} + 1")
                    if(NOT month EQUAL 0)
                        math(EXPR date "${year} * 10000 + ${month} * 100 + ${day}")
                        string(REGEX REPLACE "^(....)(..)(..)$" "\\1-\\2-\\3" date "${date}")
                    endif()
                endif()
                break()
            endif()
            set(item "${CMAKE_MATCH_2}")
        elseif(line MATCHES "^    (.+)$" AND NOT item STREQUAL "")
            string(APPEND item " ${CMAKE_MATCH_1}")
        elseif(NOT line STREQUAL "")
            message(FATAL_ERROR "${file}: a line of the newest entry has no changelog form: \"${line}\"")
        endif()
    endwhile()
    if(date STREQUAL "" OR items STREQUAL "")
        message(FATAL_ERROR
            "${file}: the newest entry needs at least one item (\"  * ...\") and a trailer line "
            "(\" -- Name <address>  Wed, 16 Dec 2026 12:00:00 +0000\")")
    endif()
    set(${date_var} "${date}" PARENT_SCOPE)
    set(${items_var} "${items}" PARENT_SCOPE)
    set(${items_var}_COUNT ${count} PARENT_SCOPE)
endfunction()
