# The soak on a fault planted on purpose: every drawn frame counts as a hang (--max-frame 0).
# The soak must say so, fail, and shrink the run to the way to the screen alone, in a
# reproducer that the runner itself replays.
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${SOAK} events --events 150 --screens HelloWorld --max-frame 0 --shrink-runs 40
          --out ${OUT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the soak ended with ${status}, not 1:\n${output}")
endif()
set(reproducer ${OUT}/faults/0000000-HelloWorld-0.script)
if(NOT EXISTS ${reproducer})
  file(GLOB found ${OUT}/faults/*)
  message(FATAL_ERROR "no shrunk reproducer ${reproducer}; found: ${found}\n${output}")
endif()
file(READ ${reproducer} text)
if(NOT text MATCHES "A fault the soak found: hang: a frame took too long to draw")
  message(FATAL_ERROR "the reproducer does not name the fault:\n${text}")
endif()
if(NOT text MATCHES "expect-scene HelloWorld")
  message(FATAL_ERROR "the reproducer does not reach the screen:\n${text}")
endif()
execute_process(
  COMMAND ${PLUMWICK} --headless --script ${reproducer} --data ${OUT}/replay
          --shots ${OUT}/replay
  RESULT_VARIABLE replay
  OUTPUT_QUIET ERROR_VARIABLE replayError)
if(NOT replay EQUAL 0)
  message(FATAL_ERROR "the runner cannot replay the reproducer (${replay}): ${replayError}")
endif()
