# Reads the newest entry of the changelog given with -DCHANGELOG=... for version 1.0, as the
# configure step reads share/doc/changelog.in, and prints what it found.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Changelog.cmake)
palvern_read_changelog("${CHANGELOG}" 1.0 date items 2)
message(STATUS "Release of ${date}:\n${items}")
