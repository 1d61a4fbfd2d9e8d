#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/tests/test_files.h"

namespace hshield::fixtures {

// A new, empty folder under the system's temporary folder, removed with its contents at the end
// of its scope.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
#if defined(_WIN32)
    path_ = makeTempDir(prefix + "-");  // a new folder of the user's temporary folder
#else
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot create " + name);
    path_ = name;
#endif
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;  // a test's leftovers in the temporary folder harm nothing
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace hshield::fixtures
