# Runs check-trace.cmake on small made-up traces and expected lines, and checks that each
# passes or fails as it should, with the message that says why. Called by CTest as
#   cmake -DWORK=DIR -P check-trace-test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures 0)

# One case: NAME, the trace, the expected lines, and "" to pass or a part of the message.
function(check name trace expect want)
  string(REPLACE "|" "\n" trace "${trace}")
  string(REPLACE "|" "\n" expect "${expect}")
  file(WRITE ${WORK}/${name}.trace "${trace}\n")
  file(WRITE ${WORK}/${name}.expect "${expect}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DTRACE=${WORK}/${name}.trace
                          -DEXPECT=${WORK}/${name}.expect -P ${CMAKE_CURRENT_LIST_DIR}/check-trace.cmake
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
  if(want STREQUAL "")
    if(NOT status EQUAL 0)
      message(SEND_ERROR "${name}: should pass, but: ${errors}")
    endif()
  elseif(status EQUAL 0)
    message(SEND_ERROR "${name}: should fail with \"${want}\", but passed")
  else()
    string(FIND "${errors}" "${want}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${name}: should fail with \"${want}\", but: ${errors}")
    endif()
  endif()
endfunction()

set(played "0.100 effect play a.mp3 id=3|0.200 effect play b.mp3 id=4 loop|0.300 particle p.plist")
check(ids_left_out "${played}|0.400 effect stop id=4|0.400 effect stop id=4|0.500 effect stop id=0"
      "effect play a.mp3|effect play b.mp3 loop|particle p.plist|effect stop" "")
check(other_lines_whole "${played}" "effect play b.mp3 lo" "\"effect play b.mp3 lo\" is not in")
check(order_kept "${played}" "effect play b.mp3 loop|effect play a.mp3" "\"effect play a.mp3\" is not in")
check(id_played_twice "${played}|0.400 effect play c.mp3 id=3" "" "effect id=3 is played twice")
check(stop_before_its_play "0.100 effect stop id=5|0.200 effect play a.mp3 id=5" ""
      "\"effect stop id=5\" stops an effect not played before it")
check(expected_play_with_id "${played}" "effect play a.mp3 id=3" "write effects without their id")
check(expected_stop_with_id "${played}|0.400 effect stop id=4" "effect stop id=4"
      "write effects without their id")
check(file_names_with_ids_words "0.100 effect play hid=2.mp3 id=7" "effect play hid=2.mp3" "")
