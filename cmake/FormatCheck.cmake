# C++ formatting is checked, never rewritten, by the test run.
if(BUILD_TESTING)
  find_program(CLANG_FORMAT_EXE NAMES clang-format clang-format-14 REQUIRED)
  add_test(NAME format.cpp
           COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${CLANG_FORMAT_EXE}
                   -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/run-clang-format.cmake)
endif()
