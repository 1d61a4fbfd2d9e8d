// The GTK-free helpers of the Linux backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The variables WebKit reads for its painting, as the policy leaves them; each case starts from
// none set, and the test restores what the process had.
TEST(RenderingPolicy, SoftwareGlPaintsWithoutCompositorAndKeepsValuesAlreadySet) {
  constexpr const char* kCompositing = "WEBKIT_DISABLE_COMPOSITING_MODE";
  constexpr const char* kCpuTiles = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {kCompositing, kCpuTiles}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  struct Case {
    bool hardwareGl;
    const char* userCompositing;  // null: not set before
    const char* wantCompositing;  // null: left unset
    const char* wantCpuTiles;
  };
  const Case cases[] = {
      {false, nullptr, "1", "1"},
      {false, "0", "0", "1"},  // the compositor kept (the WebDriver harness); its tiles on the CPU
      {true, nullptr, nullptr, nullptr},
      {true, "1", "1", nullptr},
  };
  for (const Case& c : cases) {
    unsetenv(kCompositing);
    unsetenv(kCpuTiles);
    if (c.userCompositing) setenv(kCompositing, c.userCompositing, 1);
    applyRenderingPolicy(c.hardwareGl);
    for (const auto& [name, want] :
         {std::pair{kCompositing, c.wantCompositing}, std::pair{kCpuTiles, c.wantCpuTiles}}) {
      const char* got = std::getenv(name);
      EXPECT_EQ(got ? std::optional<std::string>(got) : std::nullopt,
                want ? std::optional<std::string>(want) : std::nullopt)
          << name << " with hardware GL " << c.hardwareGl;
    }
  }
  for (const auto& [name, value] : saved) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
}

}  // namespace
}  // namespace hshield::linux_shell
