#include "app/settings.h"

#include <gtest/gtest.h>

#include <limits>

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

// What start-up prints before it ends with its failure status: the builder's own error, and the
// thread that could not be made.
TEST(AppSettings, FailuresGiveTheLineToPrint) {
  const auto failing = []() -> SettingsOrError { return std::string("the page set is empty"); };
  const auto built = buildOnThreadWith(failing, kSettingsThreadStack);
  ASSERT_TRUE(std::holds_alternative<std::string>(built));
  EXPECT_EQ(std::get<std::string>(built),
            "failed to create the generated application settings: the page set is empty");

#ifndef _WIN32
  // No system gives a thread a stack of half the address space. (Windows' threads take their
  // size as 32 bits, and a 64-bit process reserves any such size: no size fails there.)
  const std::size_t impossible = std::numeric_limits<std::size_t>::max() / 2 + 1;
  const auto refused = buildOnThreadWith(buildAppSettings, impossible);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_TRUE(std::get<std::string>(refused).starts_with(
      "unable to create thread with " + std::to_string(impossible >> 20) + "MiB stack: "))
      << std::get<std::string>(refused);
#endif
}

// The builder really has the 8 MiB: it can use 7 of them (Windows gives the main thread 1 MiB).
TEST(AppSettings, AreBuiltOnTheLargeStack) {
  const auto deep = []() -> SettingsOrError {
    volatile unsigned char block[7 << 20];
    for (std::size_t i = 0; i < sizeof block; i += 4096) block[i] = 1;
    return buildAppSettings();
  };
  const auto built = buildOnThreadWith(deep, kSettingsThreadStack);
  EXPECT_TRUE(std::holds_alternative<AppSettings>(built)) << std::get<std::string>(built);
}

}  // namespace
}  // namespace hshield::app
