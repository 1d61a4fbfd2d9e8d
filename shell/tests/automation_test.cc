// What a build without automation does to its environment before WebKit starts.
#include "app/automation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

namespace hshield::app {
namespace {

// The environment a child process (WebKit's helpers are ones) receives, one "NAME=value" a line.
std::string childEnvironment() {
  std::string out;
  if (std::FILE* pipe = popen("env", "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST(InspectorVariables, NoneReachesWebKitOrItsHelpers) {
  ASSERT_EQ(setenv("WEBKIT_INSPECTOR_SERVER", "127.0.0.1:46555", 1), 0);
  ASSERT_EQ(setenv("WEBKIT_INSPECTOR_HTTP_SERVER", "127.0.0.1:46556", 1), 0);
  // Neighbours that only look alike stay.
  ASSERT_EQ(setenv("WEBKIT_INSPECTOR_SERVER_NOTE", "kept", 1), 0);
  ASSERT_EQ(setenv("HS_WEBKIT_INSPECTOR_SERVER", "kept", 1), 0);
  ASSERT_NE(("\n" + childEnvironment()).find("\nWEBKIT_INSPECTOR_SERVER=127.0.0.1:46555"),
            std::string::npos);

  removeInspectorVariables();

  for (const std::string_view name : kInspectorVariables) {
    EXPECT_EQ(getenv(std::string(name).c_str()), nullptr) << name;
  }
  const std::string child = "\n" + childEnvironment();
  EXPECT_EQ(child.find("\nWEBKIT_INSPECTOR_SERVER="), std::string::npos) << child;
  EXPECT_EQ(child.find("\nWEBKIT_INSPECTOR_HTTP_SERVER="), std::string::npos) << child;
  EXPECT_NE(child.find("\nWEBKIT_INSPECTOR_SERVER_NOTE=kept"), std::string::npos);
  EXPECT_NE(child.find("\nHS_WEBKIT_INSPECTOR_SERVER=kept"), std::string::npos);
  unsetenv("WEBKIT_INSPECTOR_SERVER_NOTE");
  unsetenv("HS_WEBKIT_INSPECTOR_SERVER");
}

}  // namespace
}  // namespace hshield::app
