#pragma once

#include <string>
#include <string_view>

// Windows takes paths and console text as UTF-16 through its W functions (the narrow ones go
// through the ANSI code page, which cannot name every file). The programs keep UTF-8 inside and
// convert at the system's edge, here.
namespace hshield {

// Empty, with errno set to EILSEQ, when `utf8` is not valid UTF-8: no call can then reach a file
// with a name other than the one meant.
std::wstring toWide(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view wide);

}  // namespace hshield
