# Fails when any tracked C++ source differs from its clang-format form.
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     ${SOURCE_DIR}/engine/*.cc ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/cli/*.cc ${SOURCE_DIR}/cli/*.h
     ${SOURCE_DIR}/shell/*.cc ${SOURCE_DIR}/shell/*.h ${SOURCE_DIR}/common/*.h
     ${SOURCE_DIR}/bench/*.cc)
if(NOT sources)
  return()
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format found unformatted C++ sources (run clang-format -i on them)")
endif()
