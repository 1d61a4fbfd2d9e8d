/*
 * Dispatches the page's file requests: choosing, matching a drop, taking the launch file, starting
 * and following jobs, saving results and releasing handles. Opened files and finished results live
 * in handles_, whose caps are checked before a file is opened or a job is started. Running jobs
 * live in jobs_, whose end callback turns an outcome into a result handle through endJob. Drops
 * are recorded only from outside the process and matched later by name, size and time.
 */
#include "bridge/file_bridge.h"

#include <utility>

#include "bridge/replies.h"
#include "bridge/request.h"
#include "bridge/system.h"
#include "downloads/file_name.h"
#include "engine/safe_name.h"

namespace hshield::bridge {
namespace {

std::string filesBusy() {
  return replies::busy("This window holds " + std::to_string(kMaxFileHandles) +
                       " files already: remove one of them, then choose again.");
}

double milliseconds(const timespec& t) {
  // Nanoseconds are cut to whole milliseconds: 2 s plus 999999999 ns gives 2999.
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec / 1000000);
}

Error writeError(Error e) {
  e.kind = ErrorKind::kWrite;
  return e;
}

}  // namespace

FileBridge::FileBridge(Platform platform)
    : platform_(std::move(platform)), jobs_(platform_.startThread, platform_.postToUi) {}

// Pending chooser callbacks see false and return without touching this object.
FileBridge::~FileBridge() { *alive_ = false; }

std::string FileBridge::fileReply(const std::optional<std::string>& path,
                                  std::optional<std::uint64_t> size) {
  if (!path) return replies::noFile();
  // Checked before anything is opened.
  if (handles_.filesFull()) return filesBusy();
  auto source = openSource(*path, size);
  if (!source) return replies::noFile();
  const auto handle = handles_.addFile(std::move(*source));
  // addFile can still refuse after the cap check, which also ends in no file.
  if (!handle) return replies::noFile();
  return replies::file(*handle, *handles_.file(*handle));
}

void FileBridge::recordDrop(const std::vector<std::string>& paths, DropOrigin origin,
                            Clock::time_point at) {
  // Drags started by the page's own script are never recorded.
  if (origin != DropOrigin::kOutside) return;
  // Pruning is measured from the new drop's time.
  std::erase_if(drops_, [&](const RecordedDrop& d) { return at - d.at > kDropLifetime; });
  for (const auto& path : paths) {
    const Fd fd = openRegularFile(path);
    // Size and time come from the opened descriptor; paths that do not open as regular files are
    // skipped.
    const auto state = fd ? FileState::capture(fd.get()) : std::nullopt;
    if (!state) continue;
    drops_.push_back(RecordedDrop{path, state->size, milliseconds(state->modified), at});
  }
}

void FileBridge::handle(std::string_view text, Reply reply) {
  auto parsed = parseRequest(text);
  if (!parsed) return reply(replies::badRequest(parsed.error()));
  Request& r = *parsed;

  switch (r.op) {
    case Op::kChoose:
      // One chooser at a time: a second request while one is open gets no file.
      if (!platform_.chooseFile || choosing_) return reply(replies::noFile());
      if (handles_.filesFull()) return reply(filesBusy());
      // Set before chooseFile is called and cleared only in its callback.
      choosing_ = true;
      platform_.chooseFile(r.accept, [this, alive = std::weak_ptr<bool>(alive_),
                                      reply = std::move(reply)](std::optional<std::string> path) {
        const auto living = alive.lock();
        // Once this object is gone the callback returns without replying.
        if (!living || !*living) return;
        choosing_ = false;
        reply(fileReply(path));
      });
      return;
    case Op::kMatchDrop: {
      if (handles_.filesFull()) return reply(filesBusy());
      const auto path = matchDrop(drops_, DropQuery{r.name, r.size, r.lastModified}, Clock::now());
      // The file opened must still have the size the page knows.
      return reply(fileReply(path, r.size));
    }
    case Op::kLaunchFile: {
      // At the cap the launch file stays for a later request.
      if (handles_.filesFull()) return reply(filesBusy());
      const auto path = platform_.takeLaunchFile ? platform_.takeLaunchFile() : std::nullopt;
      return reply(fileReply(path));
    }
    case Op::kEncrypt:
    case Op::kDecrypt:
      return startJob(r.op == Op::kEncrypt, std::move(r.job), std::move(r.handle),
                      std::move(r.password), std::move(reply));
    case Op::kProgress: {
      const auto progress = jobs_.progress(r.job);
      if (!progress) return reply(replies::badRequest("unknown job"));
      return reply(replies::progress(progress->done, progress->total, progress->running));
    }
    case Op::kCancel:
      if (!jobs_.cancel(r.job)) return reply(replies::badRequest("unknown job"));
      return reply(replies::done());
    case Op::kSave:
      return reply(save(r.handle));
    case Op::kRelease:
      // The handle is tried as a file first, then as a result; releasing a file also cancels the
      // jobs reading it.
      if (handles_.releaseFile(r.handle)) {
        jobs_.cancelReading(r.handle);
        return reply(replies::done());
      }
      if (handles_.releaseResult(r.handle)) return reply(replies::done());
      return reply(replies::badRequest("unknown handle"));
  }
}

void FileBridge::startJob(bool encrypt, std::string id, std::string fileHandle,
                          SecureBytes password, Reply reply) {
  // Checks run in order: handle, same job id, running cap, result cap.
  auto source = handles_.file(fileHandle);
  if (!source) return reply(replies::badRequest("unknown handle"));
  if (jobs_.isRunning(id)) {
    return reply(replies::busy("That job is still running: wait for it to end."));
  }
  const std::size_t running = jobs_.running();
  // Both caps below use the same running count, taken once.
  if (running >= kMaxRunningJobs) {
    return reply(replies::busy(std::to_string(kMaxRunningJobs) +
                               " files are being encrypted or decrypted already: wait for one to "
                               "finish or cancel one, then try again."));
  }
  // Refused now rather than a finished result thrown away at the end.
  if (running + handles_.results() >= kMaxResultHandles) {
    // Each running job may add a result, so running jobs count against the result cap.
    return reply(replies::busy(std::to_string(kMaxResultHandles) +
                               " results are waiting already: save or clear one, then try again."));
  }
  JobSpec spec{encrypt, std::move(source), std::move(password),
               platform_.downloadsFolder ? platform_.downloadsFolder() : std::filesystem::path(),
               platform_.betweenPasses};
  // The job's end comes through jobs_, which is gone before this object is.
  auto shared = std::make_shared<Reply>(std::move(reply));
  // The reply is shared so that it stays usable both in the callback and in the failure branch
  // below.
  const bool started = jobs_.start(std::move(id), std::move(fileHandle), std::move(spec),
                                   [this, shared](Result<std::unique_ptr<ResultFile>> outcome) {
                                     endJob(std::move(outcome), *shared);
                                   });
  if (!started) {
    // The system has no thread to give (a full thread table): nothing was started or made.
    (*shared)(replies::busy(
        "The system cannot start another job now: wait for a running one to finish, then try "
        "again."));
  }
}

void FileBridge::endJob(Result<std::unique_ptr<ResultFile>> outcome, const Reply& reply) {
  if (!outcome) return reply(replies::failure(outcome.failure()));
  const auto handle = handles_.addResult(std::move(*outcome));
  // When addResult yields no handle, the reply names the random source.
  if (!handle) {
    return reply(
        replies::failure(Error{"the system's secure random source failed", ErrorKind::kWrite}));
  }
  reply(replies::result(*handle, *handles_.result(*handle)));
}

std::string FileBridge::save(const std::string& handle) {
  ResultFile* found = handles_.result(handle);
  if (found == nullptr) return replies::badRequest("unknown handle");
  ResultFile& r = *found;
  const std::string base = safeFileName(r.name);
  // The first save names the result itself; each later one a copy of its own, so that changing
  // one saved file leaves the others as they were. Once the first one was changed, no copy of it
  // is the result any more.
  std::optional<AtomicFile> copy;
  // The current state is compared with the one recorded at the first save; a failed capture also
  // counts as changed.
  const auto changedSinceSaved = [&]() -> Result<void> {
    const auto now = FileState::capture(r.file.fd());
    if (now && *now == *r.saved) return {};
    return Error{base +
                     " was changed after it was first saved, so this result cannot be saved "
                     "again",
                 ErrorKind::kWrite};
  };
  // Every save failure is reported as a write error.
  const auto failed = [](Error e) { return replies::failure(writeError(std::move(e))); };
  // A later save writes a fresh file and checks for changes before and after copying, so a change
  // made during the copy is caught.
  if (r.saved) {
    if (auto same = changedSinceSaved(); !same) return failed(std::move(same).takeError());
    // Without a downloads folder the folder text is empty.
    const std::string folder =
        platform_.downloadsFolder ? pathText(platform_.downloadsFolder()) : std::string();
    auto made = AtomicFile::create(folder);
    if (!made) return failed(std::move(made).takeError());
    copy.emplace(std::move(*made));
    auto from = r.file.openForReading();
    if (!from) return failed(std::move(from).takeError());
    if (auto copied = copyContents(from->get(), copy->fd(), folder); !copied) {
      return failed(std::move(copied).takeError());
    }
    if (auto synced = copy->sync(folder); !synced) return failed(std::move(synced).takeError());
    if (auto same = changedSinceSaved(); !same) return failed(std::move(same).takeError());
  }
  AtomicFile& file = copy ? *copy : r.file;
  // claimNumberedName tries names through addLink until one is free.
  auto named = downloads::claimNumberedName(
      base, [&](const std::string& name) { return file.addLink(name); });
  if (!named) return failed(std::move(named).takeError());
  // Only the first save records the state; a failed capture stores a default FileState.
  if (!r.saved) r.saved = FileState::capture(r.file.fd()).value_or(FileState{});
  return replies::saved(*named);
}

}  // namespace hshield::bridge
