# Turns a hand-written CHANGELOG.md into the Debian changelog and compares it with the text
# expected, then checks that a project version without its release section is refused.
# Usage: cmake -DSOURCE_DIR=<source> -DWORK_DIR=<scratch> -P CheckDebianChangelog.cmake
include(${SOURCE_DIR}/cmake/DebianDocs.cmake)
set(fixtures ${CMAKE_CURRENT_LIST_DIR}/fixtures)
file(MAKE_DIRECTORY ${WORK_DIR})

set(PROJECT_VERSION 2.0.0)
veldrun_write_debian_changelog(${fixtures}/CHANGELOG.md veldrun "Someone <someone@example.org>"
                               ${WORK_DIR}/changelog)
file(READ ${WORK_DIR}/changelog written)
file(READ ${fixtures}/changelog.expected expected)
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "the Debian changelog reads\n${written}\nin place of\n${expected}")
endif()

# A version that the file does not release must stop the configuration.
execute_process(COMMAND ${CMAKE_COMMAND} -DPROJECT_VERSION=2.1.0 -DSOURCE_DIR=${SOURCE_DIR} -DWORK_DIR=${WORK_DIR}
                        -DFIXTURE=${fixtures}/CHANGELOG.md -P ${CMAKE_CURRENT_LIST_DIR}/WriteDebianChangelog.cmake
                RESULT_VARIABLE status ERROR_VARIABLE errors)
# CMake wraps the message where the path makes it long: compare it with its spaces collapsed.
string(REGEX REPLACE "[ \t\n]+" " " errors "${errors}")
if(status EQUAL 0 OR NOT errors MATCHES "The newest release in [^ ]+ is '2\\.0\\.0', the project's version is 2\\.1\\.0")
  message(FATAL_ERROR "version 2.1.0 against a newest release 2.0.0 gave status ${status}:\n${errors}")
endif()
message("the Debian changelog is as expected, and a version without its release is refused")
