# One static library per folder of src/. A library sees the headers of its own folder and of
# the libraries it links, and no others: each gets an include root of its own that holds only
# a link to its folder, so an include against the direction of the layers does not build.
function(veldrun_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 LAYER "" "" "SOURCES;DEPENDS")
  add_library(${target} STATIC ${LAYER_SOURCES})
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC COPY_ON_ERROR)
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${LAYER_DEPENDS} PRIVATE veldrun_warnings)
endfunction()
