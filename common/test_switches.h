#pragma once

// The switches the test suites turn through the environment. Only builds for the suites
// (HS_AUTOMATION) read them; elsewhere the environment is not asked and every switch is off.
namespace hshield {

// HSHIELD_TEST_NO_TMPFILE=1: behave as if every file system refused O_TMPFILE, for the tests of
// the hidden temporary names and the held output.
bool unnamedFilesRefusedForTests();

// Whether this build reads the switches above.
bool testSwitchesBuiltIn();

}  // namespace hshield
