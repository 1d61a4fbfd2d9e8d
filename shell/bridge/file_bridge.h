#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bridge/chooser.h"
#include "bridge/drop_match.h"
#include "bridge/handles.h"
#include "bridge/jobs.h"

// The shell's side of the page's file bridge (shell/bridge/README.md): files the user chose or
// dropped are held open under opaque handles (handles.h), encrypted or decrypted by the engine on
// a thread of their own (jobs.h) into unnamed files on the Downloads folder's file system, and
// named there only when the page saves them. This class reads each request (request.h) and
// answers it (replies.h). Knows nothing of the toolkit: the platform passes requests in as JSON
// text and gives the hop to its UI thread.
//
// What one window holds at once is capped (kMaxFileHandles, kMaxRunningJobs, kMaxResultHandles):
// beyond a cap a request is answered "busy" and does nothing, so that a page cannot exhaust the
// shell's threads, descriptors or disk.
namespace hshield::bridge {

// What the platform provides.
struct Platform {
  // The user's Downloads folder (made when missing).
  std::function<std::filesystem::path()> downloadsFolder;
  // Runs the task on the UI thread, later; callable from any thread.
  std::function<void(std::function<void()>)> postToUi;
  // Shows the platform's file chooser for that kind of file and answers on the UI thread: the
  // chosen path, or nothing.
  std::function<void(ChooserKind, std::function<void(std::optional<std::string>)>)> chooseFile;
  // The file given on the command line, handed out once.
  std::function<std::optional<std::string>()> takeLaunchFile;
  // Starts a job's thread, or throws std::system_error when the system cannot (a full thread
  // table). Unset: std::thread.
  std::function<std::thread(std::function<void()>)> startThread;
  // Called on a job's thread when a decryption that cannot have an unnamed result has checked
  // the whole container and made the hidden file, just before it reads the container again.
  // Unset in the window; the tests change the container here.
  std::function<void()> betweenPasses;
};

class FileBridge {
 public:
  // Given the reply's JSON text once, on the UI thread.
  using Reply = std::function<void(std::string)>;

  explicit FileBridge(Platform platform);
  // Cancels the running jobs and waits for them; every handle is released.
  ~FileBridge();
  FileBridge(const FileBridge&) = delete;
  FileBridge& operator=(const FileBridge&) = delete;

  // One request from the page, on the UI thread. `request` may hold a password: the caller wipes
  // its own copy once this returns.
  void handle(std::string_view request, Reply reply);

  // The local files of a drop on the window, on the UI thread. A drag that started in this
  // process (the page's own script can start one with any file URI) is ignored.
  void recordDrop(const std::vector<std::string>& paths, DropOrigin origin,
                  Clock::time_point at = Clock::now());

 private:
  // The reply {"file":…} for the file at `path`, now held open: null when there is no path, when
  // it is no regular file we can read, or not of `size` when that is given; busy at the cap.
  std::string fileReply(const std::optional<std::string>& path,
                        std::optional<std::uint64_t> size = std::nullopt);
  void startJob(bool encrypt, std::string id, std::string fileHandle, SecureBytes password,
                Reply reply);
  void endJob(Result<std::unique_ptr<ResultFile>> outcome, const Reply& reply);
  std::string save(const std::string& handle);

  Platform platform_;
  Handles handles_;
  std::vector<RecordedDrop> drops_;
  bool choosing_ = false;  // the platform's chooser is open
  // A chooser's answer may come after this object is gone: it checks this.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Last, so that the jobs are stopped before the handles they read and fill go.
  Jobs jobs_;
};

}  // namespace hshield::bridge
