# Runs one script through the game headless and checks what it did. Called by CTest as
#   cmake -DGAME=EXE -DSCRIPT=FILE -DWORK=DIR -DASSETS=DIR [-DEXPECT=FILE] [-DWINDOW=WxH]
#         [-DCHECKS=DUMP=SCALE,...] -P run-script.cmake
# The run must exit 0, and its trace pass check-trace.cmake: effect ids unique and paired,
# then every line of EXPECT found in that order (effects without their ids). Each CHECKS
# entry names a dump the script wrote and the y scale its screen layer must have there.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Without a script the game plays its built-in demo.
set(args --headless --trace ${WORK}/trace.txt --data ${WORK}/data --shots ${WORK}/shots
         --assets ${ASSETS})
if(SCRIPT)
  list(APPEND args --script ${SCRIPT})
endif()
if(WINDOW)
  list(APPEND args --window ${WINDOW})
endif()
execute_process(COMMAND ${GAME} ${args} RESULT_VARIABLE status ERROR_VARIABLE errors
                WORKING_DIRECTORY ${WORK})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GAME} ${args} stopped with status ${status}:\n${errors}")
endif()

set(TRACE ${WORK}/trace.txt)
include(${CMAKE_CURRENT_LIST_DIR}/check-trace.cmake)

# A decimal number as a whole count of ten-thousandths (CMake's arithmetic is whole numbers).
function(ten_thousandths text out)
  if(NOT text MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "not a plain decimal number: ${text}")
  endif()
  set(whole ${CMAKE_MATCH_1})
  string(SUBSTRING "${CMAKE_MATCH_3}0000" 0 4 fraction)
  string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
  math(EXPR value "${whole} * 10000 + ${fraction}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" CHECKS "${CHECKS}")
foreach(check IN LISTS CHECKS)
  string(REPLACE "=" ";" parts "${check}")
  list(GET parts 0 dump)
  list(GET parts 1 want)
  file(READ ${WORK}/shots/${dump} json)
  string(JSON scale GET "${json}" root children 0 scale 1)
  ten_thousandths("${scale}" got)
  ten_thousandths("${want}" need)
  math(EXPR diff "${got} - ${need}")
  if(diff GREATER 2 OR diff LESS -2)
    message(FATAL_ERROR "${dump}: the screen's y scale is ${scale}, not ${want}")
  endif()
endforeach()
