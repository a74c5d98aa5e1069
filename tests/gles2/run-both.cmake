# Plays the built-in demo through both renderers and compares what they drew; the traces of
# the two runs must be the same, line for line.
file(REMOVE_RECURSE ${WORK})
foreach(kind software gles2)
  if(kind STREQUAL "software")
    set(game ${SOFTWARE})
  else()
    set(game ${GLES2})
  endif()
  file(MAKE_DIRECTORY ${WORK}/${kind})
  execute_process(
    COMMAND ${game} --headless --trace ${WORK}/${kind}/trace.txt --data ${WORK}/${kind}/data
            --shots ${WORK}/${kind}/shots --assets ${ASSETS}
    RESULT_VARIABLE status ERROR_VARIABLE errors WORKING_DIRECTORY ${WORK}/${kind})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${game} stopped with status ${status}:\n${errors}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/software/trace.txt
                        ${WORK}/gles2/trace.txt RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the traces differ: ${WORK}/software/trace.txt ${WORK}/gles2/trace.txt")
endif()
execute_process(COMMAND ${COMPARE} ${WORK}/software/shots ${WORK}/gles2/shots
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the GLES2 shots differ from the software renderer's")
endif()
