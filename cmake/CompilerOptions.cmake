# How this project's C++ is compiled: the warning set, the sanitizer flags and the hardening of
# every program and library, written once here.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# Project-wide warning set, applied per target with hs_set_warnings(target).
function(hs_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wsign-conversion -Wnon-virtual-dtor -Werror=return-type)
endfunction()

# AddressSanitizer + UndefinedBehaviorSanitizer, for compiling and linking what the tests run
# instrumented. Fortified calls are left out: ASan checks those accesses itself.
set(HS_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
                       -fno-sanitize-recover=all -U_FORTIFY_SOURCE)
# ThreadSanitizer, for the window bridge's job threads; it cannot share a program with ASan.
set(HS_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer -U_FORTIFY_SOURCE)
set(HS_SANITIZER_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
                              "UBSAN_OPTIONS=print_stacktrace=1")
option(HS_SANITIZED_TESTS "Also run the file code's, CLI's and window core's tests under sanitizers"
       ON)

# hs_add_sanitized_copy(NAME FROM target FLAGS flags... [LINK libraries...] [EXCLUDE regex])
# A second build of the library or program FROM, from the same sources (less those matching
# EXCLUDE), include folders and definitions, compiled and linked with FLAGS (public for a
# library, so that what links it is instrumented too) and linked to LINK instead of FROM's own
# libraries, which would bring uninstrumented copies.
function(hs_add_sanitized_copy name)
  cmake_parse_arguments(arg "" "FROM;EXCLUDE" "FLAGS;LINK" ${ARGN})
  get_target_property(type ${arg_FROM} TYPE)
  get_target_property(source_dir ${arg_FROM} SOURCE_DIR)
  get_target_property(listed ${arg_FROM} SOURCES)
  set(sources)
  foreach(source ${listed})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    if(arg_EXCLUDE AND source MATCHES "${arg_EXCLUDE}")
      continue()
    endif()
    list(APPEND sources ${source})
  endforeach()
  if(type STREQUAL "STATIC_LIBRARY")
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_executable(${name} ${sources})
    set(scope PRIVATE)
  endif()
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                   COMPILE_FEATURES)
    get_target_property(value ${arg_FROM} ${property})
    if(value)
      set_property(TARGET ${name} PROPERTY ${property} ${value})
    endif()
  endforeach()
  target_compile_options(${name} ${scope} ${arg_FLAGS})
  target_link_options(${name} ${scope} ${arg_FLAGS})
  target_link_libraries(${name} ${scope} ${arg_LINK})
  hs_set_warnings(${name})
endfunction()

# Hardening, for everything compiled below the top folder: stack protector, fortified libc calls
# in optimized builds (level 3 where the compiler has it), position-independent executables,
# full RELRO (relocations read-only after start, every symbol bound at start) and control-flow
# protection where the compiler has it. Checked on the built programs by the test
# build.hardening (cmake/check-hardening.cmake).
add_compile_options(-fstack-protector-strong)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  set(hs_fortify 3)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION
                                                  VERSION_GREATER_EQUAL 16)
  set(hs_fortify 3)
else()
  set(hs_fortify 2)
endif()
add_compile_options(
  "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${hs_fortify}>")
check_cxx_compiler_flag(-fcf-protection=full HS_HAVE_CF_PROTECTION)
if(HS_HAVE_CF_PROTECTION)
  add_compile_options(-fcf-protection=full)
endif()
if(WIN32)
  # Windows' own equivalents: relocatable at a random address anywhere in the 64-bit space, data
  # never executable. The stack protector's runtime comes with the flag on the link.
  add_link_options(-Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va
                   -fstack-protector-strong)
else()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  check_pie_supported(LANGUAGES C CXX)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# hs_add_hardening_test(target...): the test build.hardening reads each built program's ELF
# headers and symbols.
function(hs_add_hardening_test)
  if(NOT BUILD_TESTING)
    return()
  endif()
  set(binaries)
  foreach(target ${ARGN})
    list(APPEND binaries $<TARGET_FILE:${target}>)
  endforeach()
  find_program(HS_READELF NAMES readelf REQUIRED)
  find_program(HS_OBJDUMP NAMES objdump REQUIRED)
  add_test(NAME build.hardening
           COMMAND ${CMAKE_COMMAND} "-DBINARIES=${binaries}" -DREADELF=${HS_READELF}
                   -DOBJDUMP=${HS_OBJDUMP}
                   -DCF_PROTECTION=${HS_HAVE_CF_PROTECTION}
                   "-DFORTIFY=$<CONFIG:Release,RelWithDebInfo,MinSizeRel>" -P
                   ${CMAKE_SOURCE_DIR}/cmake/check-hardening.cmake)
endfunction()
