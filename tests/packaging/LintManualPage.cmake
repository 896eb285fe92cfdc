# Renders the manual page with one tool in its strictest mode and fails on any diagnostic.
# Usage: cmake -DTOOL=groff|mandoc -DPAGE=<page> -P LintManualPage.cmake
find_program(LINT_TOOL ${TOOL})
if(NOT LINT_TOOL)
  # CI installs both tools (.ci/run): there a missing one is a fault of the set-up.
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "${TOOL} is not installed, and CI installs it")
  endif()
  message("SKIPPED: ${TOOL} is not installed, the manual page was not checked with it")
  return()
endif()

if(TOOL STREQUAL "groff")
  # -ww turns on every warning; -Tutf8 is the device man uses in a UTF-8 terminal.
  set(lint_command ${LINT_TOOL} -ww -man -Tutf8 ${PAGE})
else()
  set(lint_command ${LINT_TOOL} -Tlint ${PAGE})
endif()
execute_process(COMMAND ${lint_command} RESULT_VARIABLE status OUTPUT_VARIABLE rendered ERROR_VARIABLE diagnostics)
if(TOOL STREQUAL "mandoc")
  # mandoc -Tlint writes its findings to standard output.
  string(APPEND diagnostics "${rendered}")
endif()
if(NOT status EQUAL 0 OR NOT diagnostics STREQUAL "")
  message(FATAL_ERROR "${TOOL} found faults in ${PAGE} (exit status ${status}):\n${diagnostics}")
endif()
message("${TOOL}: ${PAGE} renders without a warning")
