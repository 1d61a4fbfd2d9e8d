#pragma once

#include <string>
#include <string_view>

// The window's file choosers: what each one is for, and the texts it shows.
namespace hshield::bridge {

enum class ChooserKind {
  kAnyFile,
  kImage,      // the file to encrypt: images first, any file allowed
  kContainer,  // the container to decrypt
  kText,       // a text file to import
};

struct ChooserTexts {
  std::string title;
  std::string filterName;  // of the kind's own filter; empty for kAnyFile
  std::string allFiles;
};

// In the interface's language, `language` as the page's document states it ("es", "en-GB"):
// Spanish for "es" and its regional forms, English for anything else.
ChooserTexts chooserTexts(ChooserKind kind, std::string_view language);

}  // namespace hshield::bridge
