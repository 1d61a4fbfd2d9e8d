# Runs the program with no display at all and checks its exit status and message.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${BINARY}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)
if(NOT status EQUAL 101)
  message(FATAL_ERROR "expected exit status 101, got '${status}'; stderr: ${err}")
endif()
if(NOT err MATCHES "error while running the application: cannot open a display")
  message(FATAL_ERROR "unexpected message on stderr: ${err}")
endif()
if(err MATCHES "Segmentation|Aborted|core dumped|\n.*\n.*\n")
  message(FATAL_ERROR "more than a short message on stderr: ${err}")
endif()
message(STATUS "stderr: ${err}")
