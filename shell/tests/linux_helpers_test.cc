// The GTK-free helpers of the Linux backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "linux/rendering_policy.h"
#include "linux/web_helpers.h"
#include "tests/temp_folder.h"

namespace hshield::linux_shell {
namespace {

namespace fs = std::filesystem;

TEST(MissingWebHelpers, NamesTheProgramsThatCannotRun) {
  const fixtures::TempFolder folder("hs-webkit");
  const fs::path& dir = folder.path();
  std::ofstream(dir / "WebKitWebProcess") << "#!/bin/sh\n";
  std::ofstream(dir / "WebKitNetworkProcess") << "#!/bin/sh\n";
  fs::permissions(dir / "WebKitWebProcess", fs::perms::owner_all);

  // Present but not executable counts as missing.
  EXPECT_EQ(missingWebHelpers(dir), std::vector<std::string>{"WebKitNetworkProcess"});
  fs::permissions(dir / "WebKitNetworkProcess", fs::perms::owner_all);
  EXPECT_TRUE(missingWebHelpers(dir).empty());
  EXPECT_EQ(missingWebHelpers(dir / "none").size(), 2u);
}

TEST(MissingWebHelpers, NoneOnThisMachine) {
  EXPECT_TRUE(missingWebHelpers(HS_WEBKIT_HELPER_DIR).empty()) << HS_WEBKIT_HELPER_DIR;
}

TEST(HardwareGl, NeedsARenderNodeAndNoSoftwareOverride) {
  const fixtures::TempFolder folder("hs-dri");
  const fs::path& dri = folder.path();
  std::ofstream(dri / "card0");
  // A display card alone (no render node) means no GPU that GL can use.
  EXPECT_FALSE(hardwareGlAvailable(dri, nullptr));
  EXPECT_FALSE(hardwareGlAvailable(dri / "none", nullptr));
  std::ofstream(dri / "renderD128");
  EXPECT_TRUE(hardwareGlAvailable(dri, nullptr));
  for (const char* off : {"", "0", "false", "no"})
    EXPECT_TRUE(hardwareGlAvailable(dri, off)) << off;
  for (const char* on : {"1", "true", "yes"}) EXPECT_FALSE(hardwareGlAvailable(dri, on)) << on;
}

}  // namespace
}  // namespace hshield::linux_shell
