#include "app/settings.h"

#include <gtest/gtest.h>

#include "app/settings_thread.h"

namespace hshield::app {
namespace {

TEST(AppSettings, AreTheCompiledInRecord) {
  auto built = buildSettingsOnThread();
  ASSERT_TRUE(std::holds_alternative<AppSettings>(built)) << std::get<std::string>(built);
  const AppSettings& s = std::get<AppSettings>(built);
  EXPECT_EQ(s.productName, "HelionShield");
  EXPECT_EQ(s.version.major, 0);
  EXPECT_EQ(s.version.minor, 1);
  EXPECT_EQ(s.version.patch, 0);
  EXPECT_TRUE(s.identifier.ends_with(".helionshield"));
  ASSERT_EQ(s.windows.size(), 1u);
  const WindowSettings& w = s.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Helion Shield");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.width, 1100);
  EXPECT_EQ(w.height, 720);
  EXPECT_TRUE(w.maximized && w.resizable && w.decorations && w.focus && w.scripts);
#ifdef _WIN32
  EXPECT_EQ(s.iconSize, 0);  // the program's icon resource serves the window there
  EXPECT_TRUE(s.windowIconRgba.empty());
#else
  EXPECT_EQ(s.iconSize, 32);
  EXPECT_EQ(s.windowIconRgba.size(), 4096u);
#endif
  EXPECT_FALSE(s.devPageUrl.has_value());  // a released build never uses the dev server
}

TEST(ParseVersion, AcceptsOnlyThreeNumbers) {
  const auto v = parseVersion("12.0.345");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->major, 12);
  EXPECT_EQ(v->patch, 345);
  for (const char* bad : {"", "0.1", "0.1.0.0", "0.1.x", "a.b.c", "0..1", "0.1.0-rc1", "-1.0.0"}) {
    EXPECT_FALSE(parseVersion(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace hshield::app
