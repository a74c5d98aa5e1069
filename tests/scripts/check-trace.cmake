# Checks a headless run's trace. Included by run-script.cmake, or run on its own as
#   cmake -DTRACE=FILE [-DEXPECT=FILE] -P check-trace.cmake
#
# Effect ids count every sound since the launch, so one sound more anywhere renumbers every
# later one. Instead of pinning them, the ids are checked for what they must be: every
# `effect play` has an id no other play has, and every `effect stop id=N` stops one played
# before it (id 0 is "no sound": stopping it stops nothing and is allowed, as is stopping an
# effect twice).
#
# Every line of EXPECT (blank lines and lines starting with # left out) must then appear in
# the trace, in that order, compared whole and without the time column; `effect play` and
# `effect stop` lines are compared without their id, and an expected line that gives one is
# an error.
file(READ ${TRACE} trace)
# One event a line, without its time: "\nKIND DETAILS\n".
string(REGEX REPLACE "(^|\n)[0-9]+\\.[0-9]+ " "\\1" trace "${trace}")
set(trace "\n${trace}")

string(REGEX MATCHALL "\neffect (play [^\n]* id=[0-9]+|stop id=[0-9]+)" effects "${trace}")
foreach(effect IN LISTS effects)
  string(REGEX MATCH "id=([0-9]+)$" ignored "${effect}")
  set(id ${CMAKE_MATCH_1})
  string(STRIP "${effect}" line)
  if(effect MATCHES "^\neffect play ")
    if(DEFINED played_${id})
      message(FATAL_ERROR "${TRACE}: effect id=${id} is played twice:"
                          " \"${played_${id}}\" and \"${line}\"")
    endif()
    set(played_${id} "${line}")
  elseif(NOT id EQUAL 0 AND NOT DEFINED played_${id})
    message(FATAL_ERROR "${TRACE}: \"${line}\" stops an effect not played before it")
  endif()
endforeach()

if(NOT EXPECT OR NOT EXISTS ${EXPECT})
  return()
endif()
string(REGEX REPLACE "(\neffect (play [^\n]*|stop)) id=[0-9]+" "\\1" rest "${trace}")
file(STRINGS ${EXPECT} wanted ENCODING UTF-8)
foreach(line IN LISTS wanted)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(line MATCHES "^effect (play .* |stop )id=[0-9]+")
    message(FATAL_ERROR "${EXPECT}: \"${line}\": write effects without their id (the ids"
                        " are checked for uniqueness and pairing instead)")
  endif()
  string(FIND "${rest}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${EXPECT}: \"${line}\" is not in the trace after the lines before it"
                        " (trace: ${TRACE})")
  endif()
  string(LENGTH "\n${line}" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
