# C++ formatting is checked, never rewritten, by the test run.
if(BUILD_TESTING)
  find_program(CLANG_FORMAT_EXE NAMES clang-format clang-format-14 REQUIRED)
  add_test(NAME format.cpp
           COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${CLANG_FORMAT_EXE}
                   -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/run-clang-format.cmake)
  # The check itself, on small checkouts of its own.
  add_test(NAME format.cpp_check_fails_when_it_should
           COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/tests/format_check.sh ${CMAKE_SOURCE_DIR}
                   ${CLANG_FORMAT_EXE})
endif()
