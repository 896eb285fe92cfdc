# The include folders of the header-only libraries (RapidJSON, CLI11), each a folder of the build
# that holds only a link to the library's own header folder: a target that adds one sees that
# library and nothing else of the host's /usr/include. The same headers serve the MinGW-w64 cross
# build, whose search would not look outside its own root. The variables are the ones the
# libraries' users look up with find_path, which then keeps the folder given here.
function(veldrun_header_library variable header folder)
  if(${variable})
    return()
  endif()
  find_path(host_root ${header} NO_CACHE NO_CMAKE_FIND_ROOT_PATH)
  if(NOT host_root)
    message(FATAL_ERROR "${header} not found: install the library's Debian package")
  endif()
  set(root ${CMAKE_BINARY_DIR}/header-libraries/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${host_root}/${folder} ${root}/${folder} SYMBOLIC)
  set(${variable} ${root} CACHE PATH "Include folder of ${folder}/ (only it)")
endfunction()

veldrun_header_library(VELDRUN_RAPIDJSON_INCLUDE_DIR rapidjson/writer.h rapidjson)  # rapidjson-dev
veldrun_header_library(VELDRUN_CLI11_INCLUDE_DIR CLI/CLI.hpp CLI)                   # libcli11-dev
