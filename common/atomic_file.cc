// What an AtomicFile is on every system; posix/ and windows/ make, name and remove its file.
#include "common/atomic_file.h"

namespace hshield {

AtomicFile::AtomicFile(Fd dir, Fd file, std::string dirPath, std::string tempName)
    : dir_(std::move(dir)),
      file_(std::move(file)),
      dirPath_(std::move(dirPath)),
      tempName_(std::move(tempName)) {}

AtomicFile::AtomicFile(AtomicFile&& o) noexcept
    : dir_(std::move(o.dir_)),
      file_(std::move(o.file_)),
      dirPath_(std::move(o.dirPath_)),
      tempName_(std::move(o.tempName_)),
      committed_(o.committed_) {
  o.committed_ = true;  // the moved-from object owns nothing to clean up
}

}  // namespace hshield
