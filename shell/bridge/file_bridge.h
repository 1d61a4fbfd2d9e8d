#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bridge/chooser.h"
#include "bridge/drop_match.h"
#include "common/files.h"

// The shell's side of the page's file bridge (shell/bridge/README.md): files the user chose or
// dropped are held open under opaque handles, encrypted or decrypted by the engine on a thread
// of their own into unnamed files on the Downloads folder's file system, and named there only when
// the page saves them. Knows nothing of the toolkit: the platform passes requests in as JSON text
// and gives the hop to its UI thread.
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

// What one window may hold at once: beyond these a request is answered "busy" and does nothing,
// so that a page cannot exhaust the shell's threads, descriptors or disk.
inline constexpr std::size_t kMaxRunningJobs = 4;
// FILE handles, each an open descriptor.
inline constexpr std::size_t kMaxFileHandles = 64;
// RESULT handles held, counting the running jobs that may each add one.
inline constexpr std::size_t kMaxResultHandles = 16;
// Every result may have a hidden name while it exists (where the file system has no unnamed
// files): the signal clean-up must know them all.
static_assert(kMaxRunningJobs + kMaxResultHandles <= kMaxPendingFiles);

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
  struct SourceFile {
    Fd fd;
    std::string name;
    std::string type;
    FileState state;  // as it was chosen
    bool container = false;
  };
  struct ResultFile;
  struct Job;

  // The reply {"file":…} for the file at `path`, now held open: null when there is no path, when
  // it is no regular file we can read, or not of `size` when that is given; busy at the cap.
  std::string fileReply(const std::optional<std::string>& path,
                        std::optional<std::uint64_t> size = std::nullopt);
  // A FileRef for the file at `path`, now held open; nothing when it cannot be.
  std::optional<std::string> adopt(const std::string& path, std::optional<std::uint64_t> size);
  std::size_t runningJobs() const;
  void startJob(bool encrypt, std::string id, std::string fileHandle, SecureBytes password,
                Reply reply);
  void finishJob(const std::shared_ptr<Job>& job);
  std::string save(const std::string& handle);
  std::string newHandle();

  Platform platform_;
  std::map<std::string, std::shared_ptr<const SourceFile>> files_;
  std::map<std::string, std::unique_ptr<ResultFile>> results_;
  std::map<std::string, std::shared_ptr<Job>> jobs_;
  std::vector<RecordedDrop> drops_;
  bool choosing_ = false;  // the platform's chooser is open
  // Callbacks that outlive this object (a chooser still open, a job's reply on its way) check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace hshield::bridge
