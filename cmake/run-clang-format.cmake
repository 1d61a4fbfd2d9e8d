# Fails when any C++ source of the checkout (tracked, or new and not ignored) differs from its
# clang-format form, or when there is none to check: a check that sees nothing proves nothing.
execute_process(
  COMMAND git -C ${SOURCE_DIR} ls-files --cached --others --exclude-standard -- *.cc *.h *.cpp
          *.hpp
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE listed
  ERROR_VARIABLE error)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot list the C++ sources of ${SOURCE_DIR} (git ls-files): ${error}")
endif()
string(REPLACE "\n" ";" listed "${listed}")
set(sources)
foreach(file IN LISTS listed)
  # A file deleted but not yet committed is still listed.
  if(file AND EXISTS ${SOURCE_DIR}/${file})
    list(APPEND sources ${SOURCE_DIR}/${file})
  endif()
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ source found under ${SOURCE_DIR}: nothing was checked")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format found unformatted C++ sources (run clang-format -i on them)")
endif()
message(STATUS "${count} C++ sources formatted")
