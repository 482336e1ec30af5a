# The example inputs and plot scripts, compiled into the program for `zelcor --init` (also
# installed as files by cmake/install.cmake). The source is made again whenever one of them
# changes.
set(ZELCOR_EXAMPLE_FILES dados.dat zelcor1.dat zelcor2.dat saida2.gnu saida3.gnu saida4.gnu
                         saida5.gnu saida6.gnu saida7.gnu saida8.gnu mistura.dat
                         saida-mistura-x.gnu saida-mistura-gama.gnu)
list(TRANSFORM ZELCOR_EXAMPLE_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/examples/
     OUTPUT_VARIABLE zelcor_example_paths)
list(JOIN ZELCOR_EXAMPLE_FILES "," zelcor_example_names)
set(zelcor_example_source ${CMAKE_CURRENT_BINARY_DIR}/generated/example_files.cpp)
add_custom_command(
  OUTPUT ${zelcor_example_source}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/examples
          -DNAMES=${zelcor_example_names} -DOUTPUT=${zelcor_example_source}
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake
  DEPENDS ${zelcor_example_paths} ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake
  COMMENT "Compiling the example files into the program"
  VERBATIM)
target_sources(zelcor_core PRIVATE ${zelcor_example_source})
