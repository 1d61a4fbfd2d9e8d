# The Windows build, made on this Debian machine with mingw-w64 (toolchain.cmake) and tested under
# wine: the engine and its tests for now. scripts/test-windows.sh configures it.
if(NOT HS_WINDOWS_PREFIX)
  message(FATAL_ERROR "HS_WINDOWS_PREFIX names the OpenSSL and brotli built for Windows "
                      "(scripts/windows/third_party.sh prints it)")
endif()

# Every test program runs under wine, in a prefix of this build's own.
set(HS_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine.sh.in ${CMAKE_BINARY_DIR}/wine.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine.sh)

# Neither the sanitizers nor libFuzzer exist for this target: the Linux lane runs those.
set(HS_SANITIZED_ENGINE_TESTS OFF CACHE BOOL "" FORCE)
set(HS_SANITIZED_TESTS OFF CACHE BOOL "" FORCE)

set(OPENSSL_ROOT_DIR ${HS_WINDOWS_PREFIX})
set(OPENSSL_USE_STATIC_LIBS ON)
find_package(OpenSSL 3.0 REQUIRED)
# A static OpenSSL needs the system libraries it calls.
set_property(TARGET OpenSSL::Crypto APPEND PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 crypt32 bcrypt)

# GoogleTest from Debian's sources, built for Windows with the rest (it names its targets GTest::…);
# the tests' find_package(GTest) is answered by a package file of this build's own.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
file(WRITE ${CMAKE_BINARY_DIR}/gtest-package/GTestConfig.cmake "set(GTest_FOUND TRUE)\n")
set(GTest_DIR ${CMAKE_BINARY_DIR}/gtest-package CACHE PATH "" FORCE)

add_subdirectory(engine)
add_subdirectory(common)
add_subdirectory(cli)
# The MSI of the command-line tool (wixl, msitools).
add_subdirectory(packaging/windows)
# The window program's core and its tests. Its page set is the page built as on Linux (npm ci +
# vite); the page's own checks run in the Linux lane.
set(hs_testing ${BUILD_TESTING})
set(BUILD_TESTING OFF)
add_subdirectory(web)
set(BUILD_TESTING ${hs_testing})
add_subdirectory(shell)
