// Core files off in both programs: what a process they start inherits.
#include "common/core_dumps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace hshield::process {
namespace {

std::string run(const char* command) {
  std::string out;
  if (std::FILE* pipe = popen(command, "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST(CoreDumps, OffInEveryChildForGood) {
  // Allowed to begin with, as far as this process may (the hard limit may already be 0).
  rlimit start{};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &start), 0);
  if (start.rlim_max == 0) {
    GTEST_SKIP() << "machine-cannot: core files are off for good already (hard limit 0)";
  }
  start.rlim_cur = start.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &start), 0);

  disableCoreDumps();

  // Soft and hard limit, as a child sees them, and a child that tries to raise them again.
  EXPECT_EQ(run("ulimit -S -c; ulimit -H -c; ulimit -S -c 1 2>/dev/null || echo refused"),
            "0\n0\nrefused\n");
}

}  // namespace
}  // namespace hshield::process
