# The scripted playthroughs, gathered in one folder of the build, PLUMWICK_SCRIPTS_DIR: every
# script and expected trace of tests/scripts as it stands, and each level's script made of the
# way to the level selection followed by the demo's part for the level, its one walkthrough.
# Everything that plays the scripts (their tests, the soak, the allocation check, the burst
# check, the browser check) reads them from there. Made again whenever CMake runs; a changed
# source file makes CMake run again.
set(PLUMWICK_SCRIPTS_DIR ${CMAKE_BINARY_DIR}/scripts)
set(source ${CMAKE_SOURCE_DIR}/tests/scripts)
file(GLOB_RECURSE copied RELATIVE ${source} CONFIGURE_DEPENDS ${source}/*.script
     ${source}/*.expect)
foreach(name ${copied})
  configure_file(${source}/${name} ${PLUMWICK_SCRIPTS_DIR}/${name} COPYONLY)
endforeach()

set(to_levels ${source}/to-level-selection.part)
file(READ ${to_levels} head)
foreach(walkthrough 30-level1 40-level2 50-level3 60-level4)
  string(REGEX REPLACE "^[0-9]+-" "" level ${walkthrough})
  set(part ${CMAKE_SOURCE_DIR}/host/desktop/demo/${walkthrough}.script)
  file(READ ${part} body)
  # Written only when it changes, so a run of CMake does not make every test stale.
  file(WRITE ${CMAKE_BINARY_DIR}/${level}.script.new "${head}${body}")
  configure_file(${CMAKE_BINARY_DIR}/${level}.script.new ${PLUMWICK_SCRIPTS_DIR}/${level}.script
                 COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${to_levels} ${part})
endforeach()
