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
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES C CXX)
add_link_options(-Wl,-z,relro -Wl,-z,now)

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
