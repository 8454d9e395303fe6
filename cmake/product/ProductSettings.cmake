# Checking and scrambling of the product settings, shared by product/ and its tests.

# palvern_check_product_settings(): stops with a message naming the setting when one of the
# product settings has the wrong form, or when the links would never open because an address
# lacks the site marker.
function(palvern_check_product_settings)
    string(LENGTH "${PALVERN_KEY_TEXT}" length)
    if(NOT length EQUAL 17 OR NOT "${PALVERN_KEY_TEXT}" MATCHES "^[ -~]*$")
        message(FATAL_ERROR
            "PALVERN_KEY_TEXT must be exactly 17 printable ASCII characters, "
            "not \"${PALVERN_KEY_TEXT}\" (${length} bytes).")
    endif()
    # Without a leading zero, the number's decimal rendering is the text as given.
    if(NOT "${PALVERN_KEY_NUMBER}" MATCHES "^[1-9][0-9][0-9][0-9]$")
        message(FATAL_ERROR
            "PALVERN_KEY_NUMBER must be a four-digit number (1000 to 9999), "
            "not \"${PALVERN_KEY_NUMBER}\".")
    endif()
    if(NOT "${PALVERN_KEY_LETTER}" MATCHES "^[A-Za-z]$")
        message(FATAL_ERROR
            "PALVERN_KEY_LETTER must be a single letter A-Z or a-z, "
            "not \"${PALVERN_KEY_LETTER}\".")
    endif()
    if(NOT "${PALVERN_SITE_MARKER}" MATCHES "^[!-~]+$")
        message(FATAL_ERROR
            "PALVERN_SITE_MARKER must be a non-empty text of printable ASCII characters "
            "without spaces, not \"${PALVERN_SITE_MARKER}\".")
    endif()
    # The mail link is "mailto:" and the address with a subject after it: the address must be
    # one, without the characters that would end it or start the link's query.
    if(NOT "${PALVERN_SUPPORT_MAIL}" MATCHES "^[^@?#&% \t]+@[^@?#&% \t]+$")
        message(FATAL_ERROR
            "PALVERN_SUPPORT_MAIL must be a mail address such as support@palvern.example, "
            "not \"${PALVERN_SUPPORT_MAIL}\".")
    endif()
    # The licence identifier names the licence in the metainfo and the copyright file, where a
    # space or a comma would make it a list of licences.
    if(NOT "${PALVERN_LICENSE_ID}" MATCHES "^[A-Za-z0-9][A-Za-z0-9.+-]*$")
        message(FATAL_ERROR
            "PALVERN_LICENSE_ID must be an SPDX licence identifier or LicenseRef- and letters, "
            "digits, '.' and '-', such as LicenseRef-freeware, not \"${PALVERN_LICENSE_ID}\".")
    endif()
    # CMake's cache keeps one line of a setting.
    if(NOT "${PALVERN_LICENSE}" MATCHES "[^ \t]" OR "${PALVERN_LICENSE}" MATCHES "\n")
        message(FATAL_ERROR "PALVERN_LICENSE, the licence text, must be one line that is not empty.")
    endif()
    if(NOT "${PALVERN_BUGTRACKER}" MATCHES "^[^ \t\n]+$")
        message(FATAL_ERROR
            "PALVERN_BUGTRACKER must be an address without spaces, such as "
            "www.palvern.example/bugs, not \"${PALVERN_BUGTRACKER}\".")
    endif()
    # The program opens only addresses that contain the marker, ignoring case.
    string(TOLOWER "${PALVERN_SITE_MARKER}" marker)
    foreach(setting PALVERN_SITE PALVERN_MANUAL)
        string(TOLOWER "${${setting}}" address)
        string(FIND "${address}" "${marker}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR
                "${setting} (\"${${setting}}\") does not contain the site marker "
                "PALVERN_SITE_MARKER (\"${PALVERN_SITE_MARKER}\"); the program would never "
                "open it. Change one of them.")
        endif()
    endforeach()
    palvern_application_id(id "${PALVERN_SITE}" "${PALVERN_PRODUCT_NAME}")
endfunction()

# palvern_site_host(<out-var> <site>): the host name of a site address: the address without
# its scheme ("https://") and without anything from the first '/', '?' or '#' on.
function(palvern_site_host out site)
    string(REGEX REPLACE "^[A-Za-z][A-Za-z0-9+.-]*://" "" host "${site}")
    string(REGEX REPLACE "[/?#].*$" "" host "${host}")
    set(${out} "${host}" PARENT_SCOPE)
endfunction()

# palvern_application_id(<out-var> <site> <product-name>): the program's reverse-DNS
# application id, which names its desktop entry, its AppStream metainfo and its icon, and which
# the program gives the desktop as its desktop file name. The rule:
#   1. take the site's host name (palvern_site_host) in lower case, without a port;
#   2. drop a leading "www" label;
#   3. write its labels in reverse order, each '-' turned into '_' (a '-' is not allowed in a
#      D-Bus name, and the id should be usable as one);
#   4. append the product name without its spaces.
# With the site www.palvern.example and the product Palvern the id is example.palvern.Palvern.
# The host must keep at least two labels after step 2, each starting with a letter (so an IP
# address gives no id), and the product name must be letters, digits and '_' once its spaces
# are gone, starting with a letter; otherwise the configure step stops with a message.
function(palvern_application_id out site product)
    palvern_site_host(host "${site}")
    string(TOLOWER "${host}" host)
    string(REGEX REPLACE ":[0-9]*$" "" host "${host}")
    string(REGEX REPLACE "^www\\." "" host "${host}")
    string(REPLACE "-" "_" host "${host}")
    string(REPLACE "." ";" labels "${host}")
    list(LENGTH labels label_count)
    set(valid TRUE)
    if(label_count LESS 2)
        set(valid FALSE)
    endif()
    foreach(label IN LISTS labels)
        if(NOT label MATCHES "^[a-z_][a-z0-9_]*$")
            set(valid FALSE)
        endif()
    endforeach()
    string(REPLACE " " "" name "${product}")
    if(NOT name MATCHES "^[A-Za-z][A-Za-z0-9_]*$")
        set(valid FALSE)
    endif()
    if(NOT valid)
        message(FATAL_ERROR
            "PALVERN_SITE (\"${site}\") and PALVERN_PRODUCT_NAME (\"${product}\") give no valid "
            "application id: the site's host name needs at least two labels besides a leading "
            "\"www\", each starting with a letter, and the product name must be letters, digits, "
            "'_' and spaces, starting with a letter.")
    endif()
    list(REVERSE labels)
    list(APPEND labels "${name}")
    list(JOIN labels "." id)
    set(${out} "${id}" PARENT_SCOPE)
endfunction()

# palvern_scramble_key(<out-var>): the 22-character scramble key, joined from its three pieces
# as the program joins them.
function(palvern_scramble_key out)
    set(${out} "${PALVERN_KEY_TEXT}${PALVERN_KEY_NUMBER}${PALVERN_KEY_LETTER}" PARENT_SCOPE)
endfunction()

# palvern_scramble(<out-var> <plain> <key>): the stored form of a plain text. Each byte of the
# plain text (its UTF-8 encoding, as the cache holds it) is combined by exclusive-or with the key
# byte at the same position modulo the key's length and written as two lower-case hex digits.
function(palvern_scramble out plain key)
    string(HEX "${plain}" plain_hex)
    string(HEX "${key}" key_hex)
    string(LENGTH "${key}" key_length)
    string(LENGTH "${plain_hex}" plain_digits)
    set(stored "")
    set(index 0)
    set(offset 0)
    while(offset LESS plain_digits)
        math(EXPR key_offset "(${index} % ${key_length}) * 2")
        string(SUBSTRING "${plain_hex}" ${offset} 2 plain_byte)
        string(SUBSTRING "${key_hex}" ${key_offset} 2 key_byte)
        math(EXPR value "0x${plain_byte} ^ 0x${key_byte}" OUTPUT_FORMAT HEXADECIMAL)
        string(SUBSTRING "${value}" 2 -1 digits)
        string(TOLOWER "${digits}" digits)
        string(LENGTH "${digits}" digit_count)
        if(digit_count EQUAL 1)
            string(PREPEND digits "0")
        endif()
        string(APPEND stored "${digits}")
        math(EXPR index "${index} + 1")
        math(EXPR offset "${offset} + 2")
    endwhile()
    set(${out} "${stored}" PARENT_SCOPE)
endfunction()

# palvern_c_string(<out-var> <text>): the text's contents for a C++ string literal.
function(palvern_c_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
