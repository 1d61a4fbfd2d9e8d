#pragma once

#include <gtest/gtest.h>
#include <time.h>

#include <string>

#if defined(_WIN32)
#include <windows.h>

#include "common/file_state.h"
#include "common/tests/test_files.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// For the tests of every program that checks a file did not change while it was read.
namespace hshield::fixtures {

// Waits until the clock the system stamps files with has passed `path`'s change time, so that any
// change to the file from here on gives it another one.
inline void letChangeTimePass(const std::string& path) {
#if defined(_WIN32)
  const Fd fd = openFile(path, O_RDONLY);
  ASSERT_TRUE(fd);
  const auto state = FileState::capture(fd.get());
  ASSERT_TRUE(state);
  const timespec changed = state->changed;
  for (;;) {
    FILETIME t{};
    GetSystemTimeAsFileTime(&t);
    // 100 ns steps from 1601, as FileState's times are taken.
    const long long since1970 =
        ((static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) - 116444736000000000LL;
    const long long seconds = since1970 / 10000000;
    const long long nanoseconds = since1970 % 10000000 * 100;
    if (seconds > changed.tv_sec || (seconds == changed.tv_sec && nanoseconds > changed.tv_nsec)) {
      return;
    }
    Sleep(1);
  }
#else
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
#endif
}

}  // namespace hshield::fixtures
