/*
 * Checks that missingWebHelpers names each WebKit helper program that is absent or not executable
 * in a folder. A mkdtemp folder holding two shell scripts serves as the test folder. A second test
 * checks the build's helper folder on this machine.
 */
#include "linux/web_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace hshield::linux_shell {
namespace {

namespace fs = std::filesystem;

TEST(MissingWebHelpers, NamesTheProgramsThatCannotRun) {
  std::string templ = (fs::temp_directory_path() / "hs-webkit-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  const fs::path dir = templ;
  std::ofstream(dir / "WebKitWebProcess") << "#!/bin/sh\n";
  std::ofstream(dir / "WebKitNetworkProcess") << "#!/bin/sh\n";
  // The new files have no execute bits, and only this one gets them.
  fs::permissions(dir / "WebKitWebProcess", fs::perms::owner_all);

  // Present but not executable counts as missing.
  EXPECT_EQ(missingWebHelpers(dir), std::vector<std::string>{"WebKitNetworkProcess"});
  fs::permissions(dir / "WebKitNetworkProcess", fs::perms::owner_all);
  EXPECT_TRUE(missingWebHelpers(dir).empty());
  // When the folder is absent, both helper names are reported.
  EXPECT_EQ(missingWebHelpers(dir / "none").size(), 2u);
  fs::remove_all(dir);
}

// Passes only where the helpers are installed at HS_WEBKIT_HELPER_DIR.
TEST(MissingWebHelpers, NoneOnThisMachine) {
  EXPECT_TRUE(missingWebHelpers(HS_WEBKIT_HELPER_DIR).empty()) << HS_WEBKIT_HELPER_DIR;
}

}  // namespace
}  // namespace hshield::linux_shell
