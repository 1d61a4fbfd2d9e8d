# libFuzzer targets, built with clang whatever compiler builds the rest, and run for a short
# bounded time by the tests. The tests never go without them: with testing on, a missing clang
# or libFuzzer runtime stops the configuration (scripts/deps.sh installs both).
if(BUILD_TESTING)
  find_program(HS_CLANGXX NAMES clang++-14 clang++ REQUIRED)
  if(NOT HS_CLANGXX_LINKS_FUZZER STREQUAL HS_CLANGXX)
    set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/fuzz_probe)
    file(WRITE ${probe}.cc "#include <fuzzer/FuzzedDataProvider.h>\n"
                           "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, "
                           "std::size_t) { return 0; }\n")
    execute_process(COMMAND ${HS_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}.cc -o
                            ${probe} RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE error)
    if(failed)
      message(FATAL_ERROR "${HS_CLANGXX} cannot link a libFuzzer program "
                          "(Debian: libclang-rt-14-dev):\n${error}")
    endif()
    set(HS_CLANGXX_LINKS_FUZZER ${HS_CLANGXX} CACHE INTERNAL "The clang++ that links libFuzzer")
  endif()
endif()

set(HS_FUZZ_FLAGS -std=c++20 -O1 -g -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
                  -fsanitize=address,undefined -fno-sanitize-recover=undefined)

# hs_add_fuzz_library(OUTPUT variable LIBRARY target INCLUDE folder)
# Compiles the sources of the library target LIBRARY with clang and the fuzzing flags into one
# archive and stores its path in OUTPUT, for the INPUTS of hs_add_fuzz_test. The library's own
# headers (those beside its sources) are dependencies of every object.
# One target, <LIBRARY>_fuzz, makes the archive; whatever links it must depend on that target
# (hs_add_fuzz_test does so for an archive among its INPUTS): with the Makefile generator every
# target that names a custom command's output runs the command itself, so two fuzz targets
# built in parallel would write the same objects and archive at once.
function(hs_add_fuzz_library)
  cmake_parse_arguments(arg "" "OUTPUT;LIBRARY;INCLUDE" "" ${ARGN})
  get_target_property(sources ${arg_LIBRARY} SOURCES)
  get_target_property(source_dir ${arg_LIBRARY} SOURCE_DIR)
  file(GLOB headers ${source_dir}/*.h)
  set(object_dir ${CMAKE_CURRENT_BINARY_DIR}/${arg_LIBRARY}_fuzz)
  set(objects)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    cmake_path(GET source STEM stem)
    set(object ${object_dir}/${stem}.o)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
      COMMAND ${HS_CLANGXX} ${HS_FUZZ_FLAGS} -I${arg_INCLUDE} -fsanitize=fuzzer-no-link -c
              ${source} -o ${object}
      DEPENDS ${source} ${headers}
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(archive ${object_dir}/lib${arg_LIBRARY}_fuzz.a)
  add_custom_command(
    OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${CMAKE_AR} qc ${archive} ${objects}
    COMMAND ${CMAKE_RANLIB} ${archive}
    DEPENDS ${objects}
    VERBATIM)
  add_custom_target(${arg_LIBRARY}_fuzz DEPENDS ${archive})
  set_property(GLOBAL PROPERTY hs_fuzz_archive_target:${archive} ${arg_LIBRARY}_fuzz)
  set(${arg_OUTPUT} ${archive} PARENT_SCOPE)
endfunction()

# hs_fuzz_link_after(target inputs...): orders TARGET after the targets that make any archive of
# hs_add_fuzz_library among INPUTS.
function(hs_fuzz_link_after target)
  foreach(input ${ARGN})
    get_property(owner GLOBAL PROPERTY hs_fuzz_archive_target:${input})
    if(owner)
      add_dependencies(${target} ${owner})
    endif()
  endforeach()
endfunction()

# hs_add_fuzz_test(TEST name HARNESS file.cc INCLUDE folder [INPUTS sources-or-archives...]
#                  [DEPENDS files...] [LIBS flags...] CORPUS folder)
# Links the harness with INPUTS into fuzz_<last part of TEST> and registers TEST, which runs it
# for 10 s over a scratch folder for new inputs (listed first) and the committed seed corpus.
function(hs_add_fuzz_test)
  cmake_parse_arguments(arg "" "TEST;HARNESS;INCLUDE;CORPUS" "INPUTS;DEPENDS;LIBS" ${ARGN})
  string(REGEX REPLACE ".*\\." "" name ${arg_TEST})
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/fuzz_${name})
  add_custom_command(
    OUTPUT ${binary}
    COMMAND ${HS_CLANGXX} ${HS_FUZZ_FLAGS} -I${arg_INCLUDE} -fsanitize=fuzzer ${arg_HARNESS}
            ${arg_INPUTS} ${arg_LIBS} -o ${binary}
    DEPENDS ${arg_HARNESS} ${arg_INPUTS} ${arg_DEPENDS}
    VERBATIM)
  add_custom_target(fuzz_${name} ALL DEPENDS ${binary})
  hs_fuzz_link_after(fuzz_${name} ${arg_INPUTS})
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/found/${name})
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME ${arg_TEST} COMMAND ${binary} -max_total_time=10 -timeout=10 -rss_limit_mb=1024
                                    ${scratch} ${arg_CORPUS})
endfunction()
