/*
 * Checks hardwareGlAvailable against a fake device folder. card0 alone, or a folder that does not
 * exist, gives no hardware GL. Adding renderD128 gives it. The override values "1", "true" and
 * "yes" turn it off, while "", "0", "false" and "no" leave it on.
 */
#include "linux/rendering_policy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace hshield::linux_shell {
namespace {

namespace fs = std::filesystem;

TEST(HardwareGl, NeedsARenderNodeAndNoSoftwareOverride) {
  std::string templ = (fs::temp_directory_path() / "hs-dri-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so templ then holds the new folder's name.
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  const fs::path dri = templ;
  std::ofstream(dri / "card0");
  // A display card alone (no render node) means no GPU that GL can use.
  EXPECT_FALSE(hardwareGlAvailable(dri, nullptr));
  EXPECT_FALSE(hardwareGlAvailable(dri / "none", nullptr));
  std::ofstream(dri / "renderD128");
  EXPECT_TRUE(hardwareGlAvailable(dri, nullptr));
  for (const char* off : {"", "0", "false", "no"})
    EXPECT_TRUE(hardwareGlAvailable(dri, off)) << off;
  for (const char* on : {"1", "true", "yes"}) EXPECT_FALSE(hardwareGlAvailable(dri, on)) << on;
  // This only runs at the end of the body. Nothing removes the folder if the test stops earlier.
  fs::remove_all(dri);
}

}  // namespace
}  // namespace hshield::linux_shell
