// The file claimed for a download: the user's only, whatever the umask.
#include "downloads/destination.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/temp_folder.h"

namespace hshield::downloads {
namespace {

// Windows has no mode bits or umask: a new file there takes its folder's permissions.
#if !defined(_WIN32)
TEST(DownloadDestination, IsAFileOnlyTheUserCanRead) {
  const fixtures::TempFolder folder("hs-claim");
  const mode_t before = umask(0);  // the most permissive umask
  const auto first = claimDestination(folder.path(), "report.txt");
  const auto second = claimDestination(folder.path(), "report.txt");  // numbered
  umask(before);
  for (const auto& claimed : {first, second}) {
    ASSERT_TRUE(claimed.has_value());
    struct stat st {};
    ASSERT_EQ(stat(claimed->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << *claimed;
  }
}
#endif

}  // namespace
}  // namespace hshield::downloads
