# Writes the Debian changelog of one CHANGELOG.md for a given version, for the refusal check.
# Usage: cmake -DPROJECT_VERSION=<x.y.z> -DSOURCE_DIR=<source> -DWORK_DIR=<scratch> -DFIXTURE=<md> -P ...
include(${SOURCE_DIR}/cmake/DebianDocs.cmake)
veldrun_write_debian_changelog(${FIXTURE} veldrun "Someone <someone@example.org>" ${WORK_DIR}/refused)
