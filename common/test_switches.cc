/*
 * Reads the test switches from the environment only in HS_AUTOMATION builds; elsewhere each
 * answers false.
 */
#include "common/test_switches.h"

#if defined(HS_AUTOMATION)
#include <cstdlib>
#include <string_view>
#endif

namespace hshield {

#if defined(HS_AUTOMATION)

bool unnamedFilesRefusedForTests() {
  // Only exactly "1" turns it on.
  const char* v = std::getenv("HSHIELD_TEST_NO_TMPFILE");
  return v != nullptr && std::string_view(v) == "1";
}

bool testSwitchesBuiltIn() { return true; }

#else

bool unnamedFilesRefusedForTests() { return false; }

bool testSwitchesBuiltIn() { return false; }

#endif

}  // namespace hshield
