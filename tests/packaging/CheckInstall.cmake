# Installs the build into a scratch prefix, as a user's cmake --install would, and checks that
# exactly the program, its manual page and its completion arrive, each where its tools look.
# Usage: cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -DBUILT_PROGRAM=<veldrun> -DSAMPLE=<wad>
#        -P CheckInstall.cmake
set(expected bin/veldrun share/bash-completion/completions/veldrun share/man/man1/veldrun.1)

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
  # The installed program must run on its own and print what the built one prints.
  execute_process(COMMAND ${prefix}/bin/veldrun -f -l -y ${SAMPLE} RESULT_VARIABLE status OUTPUT_VARIABLE installed_output)
  execute_process(COMMAND ${BUILT_PROGRAM} -f -l -y ${SAMPLE} OUTPUT_VARIABLE built_output)
  if(NOT status EQUAL 0 OR installed_output STREQUAL "" OR NOT installed_output STREQUAL built_output)
    message(FATAL_ERROR "install (${component}): the installed program ended with status ${status} and printed\n"
                        "${installed_output}\nwhere the built one prints\n${built_output}")
  endif()
endforeach()
message("installed: ${expected}")
