#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "page/page_set.h"

namespace hshield::app {

struct Version {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

// The one window record. Sizes are logical pixels.
struct WindowSettings {
  std::string label;
  std::string title;
  std::string page;  // entry document of the page set
  int width = 0;     // size when restored from maximized
  int height = 0;
  bool maximized = false;
  bool resizable = true;
  bool decorations = true;
  bool focus = true;
  bool scripts = true;
};

// Built once at start, handed to the window shell, never changed afterwards.
struct AppSettings {
  std::string productName;
  Version version;
  std::string identifier;  // reverse-domain, last label "helionshield"
  std::vector<WindowSettings> windows;
  std::span<const page::PageFile> pageSet;
  // iconSize² pixels, 8-bit RGBA; none on Windows, where the icon is a resource of the program.
  std::span<const std::uint8_t> windowIconRgba;
  int iconSize = 0;
  // Set only in development builds: the page comes from the Vite dev server instead.
  std::optional<std::string> devPageUrl;
};

// Parses "MAJOR.MINOR.PATCH".
std::optional<Version> parseVersion(std::string_view text);

// Builds the compiled-in settings; the error text says what is missing.
std::variant<AppSettings, std::string> buildAppSettings();

}  // namespace hshield::app
