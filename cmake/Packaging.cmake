# Install rules (program, manual page, bash completion) and the Debian package built by CPack.
include(GNUInstallDirs)

# Everything a user gets is in the one component "Runtime"; the package takes that component
# alone, so nothing that a test or a tool of the build might install can slip into it.
install(TARGETS veldrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
# The manual page, the bash completion and the .deb are for POSIX systems.
if(NOT UNIX)
  return()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/doc/veldrun.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
install(FILES ${PROJECT_SOURCE_DIR}/completion/veldrun.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME veldrun COMPONENT Runtime)

set(VELDRUN_PACKAGE_MAINTAINER "VELDRUN developers <maintainers@veldrun.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veldrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Runtime;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELDRUN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description; the summary line above it is CPACK_PACKAGE_DESCRIPTION_SUMMARY.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "veldrun reads the WAD files of DOOM and DOOM II and never writes them. It
lists a WAD's directory, prints a boxed summary of what a file holds (game,
levels, graphics, music, sound, demos) and a boxed summary of every level's
things by skill class and for multiplayer games, with its play modes.
The reports are drawn in code page 437, written as UTF-8 when the locale
asks for it.")

include(CPack)
