# Installs the build into a scratch prefix, as a user's cmake --install would, and checks that
# exactly the programs, their gzipped manual pages and completions, the probe's record schema and the package's documents
# arrive, each where its tools look, and that the installed programs print what the built ones print.
# Usage: cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -DPROGRAMS=<name,name...> -DVERSION=<x.y.z>
#        -DSAMPLE=<wad> -DSOURCE_DIR=<source> -P CheckInstall.cmake
string(REPLACE "," ";" programs "${PROGRAMS}")
set(expected share/doc/veldrun/changelog.gz share/doc/veldrun/copyright)
foreach(program IN LISTS programs)
  list(APPEND expected bin/${program} share/bash-completion/completions/${program} share/man/man1/${program}.1.gz)
endforeach()
list(FIND programs veldrun-probe probe_index)
if(probe_index GREATER -1)
  list(APPEND expected share/veldrun/veldrun-probe.schema.json)
endif()
list(SORT expected)

# What each program prints on the sample, to compare the installed one with the built one.
set(arguments_veldrun -f -l -y ${SAMPLE})
set(arguments_veldrun-probe ${SAMPLE})

find_program(GZIP gzip REQUIRED)
string(REPLACE "." "\\." version_pattern "${VERSION}")

# Both the whole install and the one component that the Debian package is made of.
foreach(component ALL Runtime)
  set(prefix ${WORK_DIR}/${component})
  file(REMOVE_RECURSE ${prefix})
  set(install_command ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  if(NOT component STREQUAL "ALL")
    list(APPEND install_command --component ${component})
  endif()
  execute_process(COMMAND ${install_command} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "install (${component}) failed:\n${errors}")
  endif()

  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
  list(SORT installed)
  if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "install (${component}) put\n  ${installed}\nin place of\n  ${expected}")
  endif()

  foreach(program IN LISTS programs)
    # The installed program must run on its own and print what the built one prints.
    execute_process(COMMAND ${prefix}/bin/${program} ${arguments_${program}}
                    RESULT_VARIABLE status OUTPUT_VARIABLE installed_output)
    execute_process(COMMAND ${BUILD_DIR}/${program} ${arguments_${program}} OUTPUT_VARIABLE built_output)
    if(NOT status EQUAL 0 OR installed_output STREQUAL "" OR NOT installed_output STREQUAL built_output)
      message(FATAL_ERROR "install (${component}): the installed ${program} ended with status ${status} and printed\n"
                          "${installed_output}\nwhere the built one prints\n${built_output}")
    endif()

    # The page is the configured one, gzipped, and its title line names the project's version.
    execute_process(COMMAND ${GZIP} -dc ${prefix}/share/man/man1/${program}.1.gz
                    RESULT_VARIABLE status OUTPUT_VARIABLE page)
    file(READ ${BUILD_DIR}/doc/${program}.1 built_page)
    if(NOT status EQUAL 0 OR NOT page STREQUAL built_page)
      message(FATAL_ERROR "install (${component}): ${program}.1.gz is not the gzipped ${BUILD_DIR}/doc/${program}.1")
    endif()
    string(TOUPPER ${program} title)
    if(NOT page MATCHES "\n\\.TH ${title} 1 [0-9-]+ \"${program} ${version_pattern}\"")
      message(FATAL_ERROR "install (${component}): the .TH line of ${program}.1 does not name ${program} ${VERSION}")
    endif()
  endforeach()

  if(probe_index GREATER -1)
    file(READ ${prefix}/share/veldrun/veldrun-probe.schema.json installed_schema)
    file(READ ${SOURCE_DIR}/doc/veldrun-probe.schema.json source_schema)
    if(NOT installed_schema STREQUAL source_schema)
      message(FATAL_ERROR "install (${component}): share/veldrun/veldrun-probe.schema.json is not the source's schema")
    endif()
  endif()

  # The copyright file is in Debian's machine-readable format; the changelog is gzipped.
  file(STRINGS ${prefix}/share/doc/veldrun/copyright format_line LIMIT_COUNT 1)
  if(NOT format_line STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    message(FATAL_ERROR "install (${component}): the copyright file begins with '${format_line}'")
  endif()
  execute_process(COMMAND ${GZIP} -dc ${prefix}/share/doc/veldrun/changelog.gz
                  RESULT_VARIABLE status OUTPUT_VARIABLE changelog)
  if(NOT status EQUAL 0 OR NOT changelog MATCHES "^veldrun \\(${version_pattern}\\) ")
    message(FATAL_ERROR "install (${component}): changelog.gz does not begin with the entry of ${VERSION}")
  endif()
  # The release that ships a program names it; once veldrun-probe ships, each release says what
  # changed in its records, in an item "Records: ...".
  foreach(program IN LISTS programs)
    if(NOT changelog MATCHES "[ (]${program}[ ,.:;)]")
      message(FATAL_ERROR "install (${component}): no release of changelog.gz names ${program}")
    endif()
  endforeach()
  if(probe_index GREATER -1)
    # The entries, newest first, each from its version on.
    string(REPLACE ";" "<semicolon>" marked "\n${changelog}")
    string(REGEX REPLACE "\nveldrun \\(" "\n<release>" marked "${marked}")
    string(REPLACE "\n<release>" ";" entries "${marked}")
    foreach(entry IN LISTS entries)
      if(entry STREQUAL "")
        continue()
      endif()
      string(REGEX MATCH "^[0-9.]+" release "${entry}")
      if(NOT entry MATCHES "\n  [*] Records: ")
        message(FATAL_ERROR "install (${component}): the release ${release} of changelog.gz says nothing of the "
                            "records (an item \"Records: ...\")")
      endif()
      if(entry MATCHES "veldrun-probe")  # the first release of the probe ends the rule
        break()
      endif()
    endforeach()
  endif()
endforeach()
message("installed: ${expected}")
