#include "windows/webview_runtime.h"

#include <windows.h>

#include <array>

namespace hshield::windows {
namespace {

// The Evergreen runtime's client key under Software\Microsoft\EdgeUpdate\Clients.
// An empty value or 0.0.0.0 (left behind by a removal) names no installed runtime.
bool namesInstalledVersion(const std::wstring& pv) { return !pv.empty() && pv != L"0.0.0.0"; }

constexpr const wchar_t* kClientKey =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

std::optional<std::wstring> readVersion(HKEY root, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, kClientKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::array<wchar_t, 64> value{};
  DWORD bytes = sizeof(value) - sizeof(wchar_t);  // room for the terminator RegGetValue adds
  const LSTATUS rc =
      RegGetValueW(key, nullptr, L"pv", RRF_RT_REG_SZ, nullptr, value.data(), &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  std::wstring pv(value.data());
  if (!namesInstalledVersion(pv)) return std::nullopt;
  return pv;
}

}  // namespace

std::optional<std::wstring> registeredWebViewRuntime() {
  // The per-user install first (what an installer run without elevation makes), then the
  // per-machine one: under WOW6432Node on 64-bit Windows, in the plain key on 32-bit Windows.
  struct Place {
    HKEY root;
    REGSAM view;
  };
  const std::array<Place, 4> places{{{HKEY_CURRENT_USER, KEY_WOW64_64KEY},
                                     {HKEY_CURRENT_USER, KEY_WOW64_32KEY},
                                     {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
                                     {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY}}};
  for (const auto& place : places) {
    if (auto version = readVersion(place.root, place.view)) return version;
  }
  return std::nullopt;
}

}  // namespace hshield::windows
