# Install rules (programs, manual pages, bash completions, the package's documents) and the Debian package.
include(GNUInstallDirs)

# Everything a user gets is in the one component "Runtime"; the package takes that component
# alone, so nothing that a test or a tool of the build might install can slip into it.
# veldrun-probe comes with its page and completion once its target exists.
set(VELDRUN_PROGRAMS veldrun)
if(TARGET veldrun-probe)
  list(APPEND VELDRUN_PROGRAMS veldrun-probe)
endif()
install(TARGETS ${VELDRUN_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
# The JSON Schema of the probe's records, for the programs that read them.
if(TARGET veldrun-probe)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/veldrun-probe.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/veldrun
          COMPONENT Runtime)
endif()
# The manual pages, the bash completions, the package's documents and the .deb are for POSIX systems.
if(NOT UNIX)
  return()
endif()

set(VELDRUN_PACKAGE_MAINTAINER "VELDRUN developers <maintainers@veldrun.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

# Gzips a file of the build at build time, as Debian wants manual pages and changelogs: at the
# highest compression, without the name and time stamp that would make two builds differ.
find_program(VELDRUN_GZIP gzip REQUIRED)
set(veldrun_gzipped "")
function(veldrun_gzip file)
  add_custom_command(OUTPUT ${file}.gz COMMAND ${VELDRUN_GZIP} -9nkf ${file} DEPENDS ${file} VERBATIM)
  set(veldrun_gzipped ${veldrun_gzipped} ${file}.gz PARENT_SCOPE)
endfunction()

# The manual pages carry the project's version: doc/NAME.1.in becomes NAME.1 in the build folder.
foreach(program IN LISTS VELDRUN_PROGRAMS)
  configure_file(${PROJECT_SOURCE_DIR}/doc/${program}.1.in ${PROJECT_BINARY_DIR}/doc/${program}.1 @ONLY)
  veldrun_gzip(${PROJECT_BINARY_DIR}/doc/${program}.1)
  install(FILES ${PROJECT_BINARY_DIR}/doc/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/completion/${program}.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program} COMPONENT Runtime)
endforeach()

# The copyright file and the changelog, made from LICENSE and CHANGELOG.md.
include(${CMAKE_CURRENT_LIST_DIR}/DebianDocs.cmake)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
veldrun_write_debian_copyright(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/packaging/copyright)
veldrun_write_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_NAME} "${VELDRUN_PACKAGE_MAINTAINER}"
                               ${PROJECT_BINARY_DIR}/packaging/changelog)
veldrun_gzip(${PROJECT_BINARY_DIR}/packaging/changelog)
set(veldrun_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${veldrun_doc_dir} COMPONENT Runtime)
add_custom_target(veldrun_gzipped_documents ALL DEPENDS ${veldrun_gzipped})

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
# The completions in usr/share/bash-completion are loaded by bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# The extended description; the summary line above it is CPACK_PACKAGE_DESCRIPTION_SUMMARY.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "veldrun reads the WAD files of DOOM and DOOM II and never writes them. It
lists a WAD's directory, prints a boxed summary of what a file holds (game,
levels, graphics, music, sound, demos) and a boxed summary of every level's
things by skill class and for multiplayer games, with its play modes.
The reports are drawn in code page 437, written as UTF-8 when the locale
asks for it.")
if(TARGET veldrun-probe)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
.
veldrun-probe writes the same facts for programs, one record per file as
JSON Lines, JSON or CSV, and goes on past a file it cannot read. It also
draws each map as an SVG picture, and writes an HTML report page of the
maps with their pictures, whose columns sort and filter.")
endif()

include(CPack)
