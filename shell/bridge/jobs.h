#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "bridge/handles.h"
#include "engine/result.h"
#include "engine/secure.h"

// The window's encryptions and decryptions, each on a thread of its own: started from the UI
// thread, watched (progress) and stopped (cancel) from it, and ended on it.
namespace hshield::bridge {

// Jobs running at once in one window: beyond it a new one is answered "busy".
inline constexpr std::size_t kMaxRunningJobs = 4;
// Every result may have a hidden name while it exists (where the file system has no unnamed
// files): the signal clean-up must know them all.
static_assert(kMaxRunningJobs + kMaxResultHandles <= kMaxPendingFiles);

// What one job does.
struct JobSpec {
  bool encrypt = true;
  std::shared_ptr<const SourceFile> source;
  SecureBytes password;
  std::filesystem::path folder;  // where its result is made, unnamed (Downloads)
  // Run between a decryption's check and its second reading (see Platform::betweenPasses).
  std::function<void()> betweenPasses;
};

// A job's end, on the UI thread: its result, or why there is none (kCancelled when the page
// cancelled it, also when the cancel came after it had made its result).
using JobEnd = std::function<void(Result<std::unique_ptr<ResultFile>>)>;

class Jobs {
 public:
  // Starts a thread or throws std::system_error (see Platform::startThread).
  using StartThread = std::function<std::thread(std::function<void()>)>;
  using PostToUi = std::function<void(std::function<void()>)>;

  Jobs(StartThread start, PostToUi post);
  // Cancels every running job and waits for it; their ends are not given.
  ~Jobs();
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  // A job counts as running until its end was given on the UI thread.
  std::size_t running() const;
  bool isRunning(const std::string& id) const;

  // Starts `spec` under `id`, replacing the record of an ended job of that id. False when the
  // system has no thread to give: then nothing was started or kept, and `end` is not called.
  bool start(std::string id, std::string fileHandle, JobSpec spec, JobEnd end);

  struct Progress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool running = false;
  };
  // Of a job started in this window, running or ended.
  std::optional<Progress> progress(const std::string& id) const;
  // Asks the job to stop at its next piece; false for a job never started here.
  bool cancel(const std::string& id);
  // Cancels every job reading the FILE handle.
  void cancelReading(const std::string& fileHandle);

 private:
  struct Job;
  void finish(const std::shared_ptr<Job>& job);

  StartThread start_;
  PostToUi post_;
  std::map<std::string, std::shared_ptr<Job>> jobs_;
  // The posted ends of jobs that outlive this object check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace hshield::bridge
