# plumwick_demo_source(VAR): the built-in demo (the parts of host/desktop/demo, in name
# order) turned into a C++ source in the current build folder at build time; VAR names it.
# Every program that plays the demo builds it through this one rule.
set(PLUMWICK_DEMO_DIR ${CMAKE_CURRENT_LIST_DIR})
function(plumwick_demo_source var)
  file(GLOB parts CONFIGURE_DEPENDS ${PLUMWICK_DEMO_DIR}/demo/*.script)
  list(SORT parts)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/DemoScript.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} "-DPARTS=${parts}" -DOUT=${source} -P
            ${PLUMWICK_DEMO_DIR}/embed-demo.cmake
    DEPENDS ${parts} ${PLUMWICK_DEMO_DIR}/embed-demo.cmake
    COMMENT "Building the demo script into the game"
    VERBATIM)
  set(${var} ${source} PARENT_SCOPE)
endfunction()
