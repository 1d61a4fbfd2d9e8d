# The program asks WebKit for automation exactly when the build has it (HS_AUTOMATION): the
# call is compiled out of builds without it, so its symbol is not even imported.
execute_process(COMMAND ${NM} -D --undefined-only ${BINARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${BINARY}")
endif()
string(FIND "${symbols}" "webkit_web_context_set_automation_allowed" at)
if(AUTOMATION AND at EQUAL -1)
  message(FATAL_ERROR "built with HS_AUTOMATION, yet the program never allows automation")
elseif(NOT AUTOMATION AND NOT at EQUAL -1)
  message(FATAL_ERROR "built without HS_AUTOMATION, yet the program can allow automation")
endif()

# The test answer to the file bridge's chooser is compiled out the same way: its variable's name
# is nowhere in a build without automation.
file(STRINGS ${BINARY} seam REGEX "HS_TEST_CHOOSER_FILE")
if(AUTOMATION AND NOT seam)
  message(FATAL_ERROR "built with HS_AUTOMATION, yet the chooser has no test answer")
elseif(NOT AUTOMATION AND seam)
  message(FATAL_ERROR "built without HS_AUTOMATION, yet the chooser takes a test answer")
endif()
