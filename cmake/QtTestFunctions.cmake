# Registers each function of a Qt Test executable as a CTest entry of its own,
# "BINARY.function", so that a failure names the function and `ctest -R` selects one.
#
# velda_add_qtest_functions(TARGET [LABELS label...]) lists the functions after every build
# (`BINARY -functions` on Qt's offscreen platform) into a CTest include file; each entry runs the
# binary with its function under a virtual X server of its own when there is one. A function that runs too
# long fails on its own: Qt Test's function time-out names it and prints the stack.
set(VELDA_QTEST_FUNCTIONS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

if(CMAKE_SCRIPT_MODE_FILE)
  # Run after a build: EXE, NAME, OUT, LABELS (joined by |), RUNNER (may be empty).
  string(REPLACE "|" ";" LABELS "${LABELS}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EXE} -functions
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_QUIET TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${EXE} -functions failed (${rc})")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
      set(fn ${CMAKE_MATCH_1})
      set(test "${NAME}.${fn}")
      if(RUNNER)
        string(APPEND text "add_test([=[${test}]=] [=[${RUNNER}]=] [=[${EXE}]=] ${fn})\n")
      else()
        string(APPEND text "add_test([=[${test}]=] [=[${EXE}]=] ${fn})\n")
      endif()
      string(APPEND text "set_tests_properties([=[${test}]=] PROPERTIES LABELS [=[${LABELS}]=] TIMEOUT 120 "
                         "ENVIRONMENT QTEST_FUNCTION_TIMEOUT=60000)\n")
    endif()
  endforeach()
  file(WRITE ${OUT} "${text}")
  return()
endif()

function(velda_add_qtest_functions target)
  cmake_parse_arguments(ARG "" "" "LABELS" ${ARGN})
  # Each entry runs under an X server of its own (scripts/xvfb-test.sh), when Xvfb is there.
  find_program(XVFB Xvfb)
  set(runner "")
  if(XVFB)
    set(runner ${CMAKE_SOURCE_DIR}/scripts/xvfb-test.sh)
  endif()
  list(JOIN ARG_LABELS "|" labels)
  if(labels)
    set(labels "gui|${labels}")
  else()
    set(labels gui)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_functions.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D NAME=${target} -D OUT=${out}
            -D LABELS=${labels} -D RUNNER=${runner} -P ${VELDA_QTEST_FUNCTIONS_SCRIPT}
    VERBATIM)
  # A binary that a build leaves out (the ThreadSanitizer build makes only a few) has no entries.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include} "if(EXISTS [=[${out}]=])\n  include([=[${out}]=])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
