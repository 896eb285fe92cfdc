# Stands in for a test whose tool the build did not find: it fails under CI=true, which installs
# every tool, and prints "SKIPPED: ..." elsewhere, which ctest reports as a skip.
# Usage: cmake -DTOOL=<name> -P MissingTool.cmake
if("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "${TOOL} is not installed, and CI installs it")
endif()
message("SKIPPED: ${TOOL} is not installed")
