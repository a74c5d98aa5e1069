# Runs one script through the game headless and checks what it did. Called by CTest as
#   cmake -DGAME=EXE -DSCRIPT=FILE -DWORK=DIR -DASSETS=DIR [-DEXPECT=FILE] [-DWINDOW=WxH]
#         [-DCHECKS=DUMP=SCALE,...] -P run-script.cmake
# The run must exit 0. Every line of EXPECT (blank lines and lines starting with # left out)
# must appear in the trace, in that order, compared without the time column. Each CHECKS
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

if(EXPECT AND EXISTS ${EXPECT})
  file(READ ${WORK}/trace.txt trace)
  # One event a line, without its time: "\nKIND DETAILS\n".
  string(REGEX REPLACE "(^|\n)[0-9]+\\.[0-9]+ " "\\1" trace "${trace}")
  set(trace "\n${trace}")
  file(STRINGS ${EXPECT} wanted ENCODING UTF-8)
  set(rest "${trace}")
  foreach(line IN LISTS wanted)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(FIND "${rest}" "\n${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${EXPECT}: \"${line}\" is not in the trace after the lines before it"
                          " (trace: ${WORK}/trace.txt)")
    endif()
    string(LENGTH "\n${line}" skip)
    math(EXPR at "${at} + ${skip}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
endif()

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
