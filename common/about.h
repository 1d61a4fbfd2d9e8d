#pragma once

// What both programs print for --version: the version, the licence and where the installed
// copyright file and third-party notices are. They sit in the documentation folder of the prefix
// the program runs from (bin/../share/doc/helion-shield), so the text is right for the package
// (/usr) and for any `cmake --install --prefix`.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace hshield::about {

// The documentation folder under the install prefix; the install rules use the same name.
inline constexpr std::string_view kDocFolder = "share/doc/helion-shield";

inline std::filesystem::path documentationFolder() {
#if defined(_WIN32)
  std::wstring exe(32768, L'\0');  // the longest path Windows has
  exe.resize(GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size())));
  return (std::filesystem::path(exe).parent_path().parent_path() / kDocFolder).make_preferred();
#else
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto prefix = error ? std::filesystem::path("/usr") : exe.parent_path().parent_path();
  return prefix / kDocFolder;
#endif
}

inline std::string versionText(std::string_view program, std::string_view version) {
  const auto doc = documentationFolder();
  return std::string(program) + " " + std::string(version) +
         "\nLicensed under the Apache License 2.0, see " + (doc / "copyright").string() +
         "\nThird-party notices: " + (doc / "third-party-notices.txt").string();
}

}  // namespace hshield::about
