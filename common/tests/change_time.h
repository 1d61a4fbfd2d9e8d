#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

// For the tests of every program that checks a file did not change while it was read.
namespace hshield::fixtures {

// Waits until the clock the kernel stamps files with has passed `path`'s change time, so that any
// change to the file from here on gives it another one.
inline void letChangeTimePass(const std::string& path) {
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > st.st_ctim.tv_sec ||
        (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec)) {
      return;
    }
    usleep(1000);
  }
}

}  // namespace hshield::fixtures
