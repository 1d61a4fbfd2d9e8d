/*
 * Converts between UTF-8 and the UTF-16 wide strings of the Windows W functions, each way asking
 * Windows for the output length first and then converting into a string of exactly that size.
 */
#include "common/windows/wide.h"

#include <windows.h>

#include <cerrno>
#include <climits>

namespace hshield {

std::wstring toWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The Windows conversion calls take an int length, so longer input is refused rather than
  // truncated.
  if (utf8.size() > INT_MAX) {
    errno = EINVAL;
    return {};
  }
  const int length = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (n <= 0) {
    errno = EILSEQ;
    return {};
  }
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, out.data(), n);
  return out;
}

std::string toUtf8(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int length = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace hshield
