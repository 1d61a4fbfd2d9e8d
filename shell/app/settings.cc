/*
 * Assembles the compiled-in settings: parses the build's version, describes one main window, and
 * checks the embedded page set and, outside Windows, the icon pixels. The first failed check
 * returns a text for the caller to print.
 */
#include "app/settings.h"

#include <charconv>

#include "app/window_icon.h"

namespace hshield::app {

// Exactly three decimal integers separated by dots, with nothing after them: "1.2.3" gives
// {1,2,3}, while "1.2", "1..3" and "1.2.3-rc" give nothing.
std::optional<Version> parseVersion(std::string_view text) {
  int parts[3] = {};
  const char* p = text.data();
  const char* const end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return std::nullopt;
      ++p;
    }
    const auto [next, ec] = std::from_chars(p, end, parts[i]);
    // from_chars accepts a leading minus for int, so negative parts are refused here.
    if (ec != std::errc() || next == p || parts[i] < 0) return std::nullopt;
    p = next;
  }
  if (p != end) return std::nullopt;
  return Version{parts[0], parts[1], parts[2]};
}

std::variant<AppSettings, std::string> buildAppSettings() {
  AppSettings settings;
  // Name, version and identifier are the build's own (project() in CMake).
  settings.productName = HS_PRODUCT_NAME;
  const auto version = parseVersion(HS_VERSION);
  if (!version) return std::string("the version is not a semantic version");
  settings.version = *version;
  settings.identifier = HS_APP_ID;

  WindowSettings main;
  main.label = "main";
  main.title = "Helion Shield";
  main.page = "index.html";
  main.width = 1100;
  main.height = 720;
  main.maximized = true;
  settings.windows.push_back(main);

  settings.pageSet = page::embeddedPageSet();
  // Page files are looked up by a path with a leading slash.
  if (!page::findPageFile(settings.pageSet, "/" + main.page)) {
    return "the page set holds no " + main.page;
  }

#ifndef _WIN32
  // On Windows the window takes its icon from the program's own resources instead.
  settings.iconSize = kWindowIconSize;
  settings.windowIconRgba = windowIconRgba();
  // 32 × 32 pixels × 4 bytes is 4096 bytes.
  if (settings.windowIconRgba.size() !=
      static_cast<std::size_t>(kWindowIconSize * kWindowIconSize * 4)) {
    return std::string("the window icon is not a 32 x 32 RGBA image");
  }
#endif

#ifdef HS_DEV_SERVER
  settings.devPageUrl = "http://127.0.0.1:3000/";
#endif
  return settings;
}

}  // namespace hshield::app
