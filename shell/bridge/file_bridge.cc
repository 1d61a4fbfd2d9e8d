#include "bridge/file_bridge.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "bridge/request.h"
#include "bridge/source_reader.h"
#include "common/media_type.h"
#include "downloads/file_name.h"
#include "engine/container.h"
#include "engine/json.h"
#include "engine/random.h"
#include "engine/safe_name.h"
#include "engine/utf8.h"

namespace hshield::bridge {

struct FileBridge::ResultFile {
  AtomicFile file;
  std::string name;
  std::string type;
  std::uint64_t size = 0;
  // Taken when it was first saved: a later save makes a copy of its own, of the file as it was.
  std::optional<FileState> saved;
};

struct FileBridge::Job {
  std::string fileHandle;
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> cancel{false};
  bool running = true;  // UI thread only
  Reply reply;          // UI thread only
  std::thread thread;
  // Set by the job's thread before it posts its end to the UI thread.
  std::unique_ptr<ResultFile> result;
  std::string errorCode;  // empty: a result, or stopped by a cancel
  std::string errorMessage;
};

namespace {

constexpr std::string_view kContainerType = "application/octet-stream";
constexpr std::size_t kMaxNumberedNames = 10000;

std::string jsonString(std::string_view s) {
  std::string out;
  json::appendString(out, s);
  return out;
}

std::string errorReply(std::string_view code, std::string_view message) {
  return "{\"error\":{\"code\":" + jsonString(code) + ",\"message\":" + jsonString(message) + "}}";
}

std::string badRequest(std::string_view message) { return errorReply("badRequest", message); }

std::string busy(std::string_view message) { return errorReply("busy", message); }

std::string filesBusy() {
  return busy("This window holds " + std::to_string(kMaxFileHandles) +
              " files already: remove one of them, then choose again.");
}

std::string fileRefReply(const std::optional<std::string>& ref) {
  return "{\"file\":" + (ref ? *ref : std::string("null")) + "}";
}

// A name from the file system as UTF-8: each ill-formed part becomes U+FFFD.
std::string displayName(std::string_view name) {
  std::string out;
  for (std::size_t pos = 0; pos < name.size();) utf8::append(out, utf8::next(name, pos));
  return out;
}

double milliseconds(const struct timespec& t) {
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec / 1000000);
}

// The result file's writer, remembering whether it was the one that failed.
class ResultWriter final : public Writer {
 public:
  ResultWriter(int fd, std::string name) : out_(fd, std::move(name), true) {}
  Result<void> write(ByteView data) override {
    auto r = out_.write(data);
    if (!r) failed_ = true;
    return r;
  }
  bool failed() const { return failed_; }

 private:
  FdWriter out_;
  bool failed_ = false;
};

}  // namespace

namespace {

struct Source {
  int fd;
  std::string name;
  std::string type;
  FileState state;  // as it was chosen
};

// Nothing when the file is still as it was chosen. Its change time counts too: a rewrite that
// puts the modification time back cannot put that back.
std::optional<std::string> changedSince(const Source& src) {
  const auto now = FileState::capture(src.fd);
  if (!now) return systemError(src.name).message;
  if (!(*now == src.state)) return src.name + ": the file changed since it was chosen";
  return std::nullopt;
}

// Remembers why its reader failed, for the reply: a file that changed is a read error, not a
// container the engine refused.
class FailureNoted final : public Reader {
 public:
  explicit FailureNoted(Reader& inner) : inner_(inner) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override {
    auto n = inner_.read(buf);
    if (!n) failure_ = n.error();
    return n;
  }
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  Reader& inner_;
  std::optional<std::string> failure_;
};

struct Failure {
  std::string code;
  std::string message;
};

// One encryption or decryption, on the job's own thread. Fills the job's result or error.
void runJob(bool encrypt, const Source& src, const SecureBytes& password,
            const std::filesystem::path& folder, std::atomic<std::uint64_t>& done,
            std::atomic<std::uint64_t>& total, const std::atomic<bool>& cancel,
            std::optional<AtomicFile>& file, FileInfo& info, std::optional<Failure>& failure,
            const std::function<void()>& betweenPasses) {
  const auto fail = [&](std::string code, std::string message) {
    failure = Failure{std::move(code), std::move(message)};
  };
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("write", folder.string() + ": " + ec.message());
  if (auto changed = changedSince(src)) return fail("read", *changed);

  auto unnamed = AtomicFile::createUnnamed(folder);
  if (!unnamed) return fail("write", unnamed.error());
  if (*unnamed) file.emplace(std::move(**unnamed));

  SourceReader reader(src.fd, src.name, src.state.size, done, cancel);
  // Where it is read twice, the second reading gives only what the first one checked.
  TwoPassReader twice(reader, src.name);
  FailureNoted twiceNoted(twice);
  const std::string_view pw = asText(password);
  // Why an engine run failed: the reader, the writer, a cancel, or the engine's own refusal.
  const auto engineFailure = [&](const std::string& message, const ResultWriter* out) {
    if (cancel) return fail("", "");
    if (reader.failure()) return fail("read", *reader.failure());
    if (twiceNoted.failure()) return fail("read", *twiceNoted.failure());
    if (out != nullptr && out->failed()) return fail("write", message);
    fail(encrypt ? "encrypt" : "decrypt", message);
  };
  const auto createNamed = [&]() -> bool {
    auto created = AtomicFile::create(folder);
    if (!created) {
      fail("write", created.error());
      return false;
    }
    file.emplace(std::move(*created));
    return true;
  };

  if (encrypt) {
    // A container holds nothing readable: where the file system refuses unnamed files, a hidden
    // temporary name may hold it while it is written.
    if (!file && !createNamed()) return;
    ResultWriter out(file->fd(), folder.string());
    auto sealed = encryptFileStream(FileInfo{src.name, src.type}, reader, out, pw);
    if (!sealed) return engineFailure(sealed.error(), &out);
    info = FileInfo{src.name + std::string(kExtension), std::string(kContainerType)};
  } else {
    const bool twoPasses = !file;
    if (twoPasses) {
      // Unverified bytes never go under a name: the whole container is checked first without
      // writing anything, then decrypted again into the temporary file.
      // The second reading is held to the first one, piece by piece: a container changed in
      // between gives nothing of the change to the file.
      total = 2 * src.state.size;
      Discard nothing;
      auto checked = decryptFileStream(twiceNoted, pw, nothing);
      if (!checked) return engineFailure(checked.error(), nullptr);
      if (!createNamed()) return;
      if (betweenPasses) betweenPasses();
      reader.rewind();
      twice.startSecondPass();
    }
    ResultWriter out(file->fd(), folder.string());
    Reader& in = twoPasses ? static_cast<Reader&>(twiceNoted) : reader;
    auto opened = decryptFileStream(in, pw, out);
    if (!opened) return engineFailure(opened.error(), &out);
    info = std::move(*opened);
  }
  if (auto changed = changedSince(src)) return fail("read", *changed);
  // A full disk shows here at the latest, before the page is told of a result.
  if (fsync(file->fd()) != 0) return fail("write", systemError(folder.string()).message);
}

}  // namespace

FileBridge::FileBridge(Platform platform) : platform_(std::move(platform)) {}

FileBridge::~FileBridge() {
  *alive_ = false;
  for (auto& [id, job] : jobs_) job->cancel = true;
  for (auto& [id, job] : jobs_) {
    if (job->thread.joinable()) job->thread.join();
  }
}

std::string FileBridge::newHandle() {
  for (;;) {
    std::array<std::uint8_t, 16> bytes{};
    if (!randomBytes(bytes).ok()) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string h;
    for (const auto b : bytes) {
      h += kHex[b >> 4];
      h += kHex[b & 15];
    }
    if (!files_.contains(h) && !results_.contains(h)) return h;
  }
}

std::size_t FileBridge::runningJobs() const {
  std::size_t n = 0;
  for (const auto& [id, job] : jobs_) n += job->running ? 1u : 0u;
  return n;
}

std::string FileBridge::fileReply(const std::optional<std::string>& path,
                                  std::optional<std::uint64_t> size) {
  if (!path) return fileRefReply(std::nullopt);
  // Checked before anything is opened.
  if (files_.size() >= kMaxFileHandles) return filesBusy();
  return fileRefReply(adopt(*path, size));
}

std::optional<std::string> FileBridge::adopt(const std::string& path,
                                             std::optional<std::uint64_t> size) {
  // Non-blocking, so that a FIFO cannot hold the window up; only regular files are kept.
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return std::nullopt;
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (size && static_cast<std::uint64_t>(st.st_size) != *size) return std::nullopt;
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;
  (void)posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);  // a hint only

  auto file = std::make_shared<SourceFile>();
  file->name = displayName(baseName(path));
  file->type = mediaTypeFor(file->name);
  file->state = FileState{static_cast<std::uint64_t>(st.st_size), st.st_mtim, st.st_ctim};
  std::array<char, kSignature.size()> head{};
  file->container = pread(fd.get(), head.data(), head.size(), 0) == ssize_t(head.size()) &&
                    std::string_view(head.data(), head.size()) == kSignature;
  file->fd = std::move(fd);

  const std::string handle = newHandle();
  if (handle.empty()) return std::nullopt;
  std::string ref = "{\"handle\":" + jsonString(handle) + ",\"name\":" + jsonString(file->name) +
                    ",\"size\":" + std::to_string(file->state.size) +
                    ",\"type\":" + jsonString(file->type) + ",\"lastModified\":" +
                    std::to_string(static_cast<std::int64_t>(milliseconds(file->state.modified))) +
                    ",\"container\":" + (file->container ? "true" : "false") + "}";
  files_.emplace(handle, std::move(file));
  return ref;
}

void FileBridge::recordDrop(const std::vector<std::string>& paths, DropOrigin origin,
                            Clock::time_point at) {
  if (origin != DropOrigin::kOutside) return;
  std::erase_if(drops_, [&](const RecordedDrop& d) { return at - d.at > kDropLifetime; });
  for (const auto& path : paths) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    drops_.push_back(
        RecordedDrop{path, static_cast<std::uint64_t>(st.st_size), milliseconds(st.st_mtim), at});
  }
}

void FileBridge::handle(std::string_view text, Reply reply) {
  auto parsed = parseRequest(text);
  if (auto* refusal = std::get_if<std::string>(&parsed)) return reply(badRequest(*refusal));
  Request& r = std::get<Request>(parsed);

  switch (r.op) {
    case Op::kHello:
      return reply("{\"version\":1}");
    case Op::kChoose:
      // One chooser at a time: a second request while one is open gets no file.
      if (!platform_.chooseFile || choosing_) return reply(fileReply(std::nullopt));
      if (files_.size() >= kMaxFileHandles) return reply(filesBusy());
      choosing_ = true;
      platform_.chooseFile(r.accept, [this, alive = std::weak_ptr<bool>(alive_),
                                      reply = std::move(reply)](std::optional<std::string> path) {
        const auto living = alive.lock();
        if (!living || !*living) return;
        choosing_ = false;
        reply(fileReply(path));
      });
      return;
    case Op::kMatchDrop: {
      if (files_.size() >= kMaxFileHandles) return reply(filesBusy());
      const auto path = matchDrop(drops_, DropQuery{r.name, r.size, r.lastModified}, Clock::now());
      // The file opened must still have the size the page knows.
      return reply(fileReply(path, r.size));
    }
    case Op::kLaunchFile: {
      // At the cap the launch file stays for a later request.
      if (files_.size() >= kMaxFileHandles) return reply(filesBusy());
      const auto path = platform_.takeLaunchFile ? platform_.takeLaunchFile() : std::nullopt;
      return reply(fileReply(path));
    }
    case Op::kEncrypt:
    case Op::kDecrypt:
      return startJob(r.op == Op::kEncrypt, std::move(r.job), std::move(r.handle),
                      std::move(r.password), std::move(reply));
    case Op::kProgress: {
      const auto it = jobs_.find(r.job);
      if (it == jobs_.end()) return reply(badRequest("unknown job"));
      const Job& job = *it->second;
      return reply("{\"done\":" + std::to_string(job.done.load()) +
                   ",\"total\":" + std::to_string(job.total.load()) +
                   ",\"running\":" + (job.running ? "true" : "false") + "}");
    }
    case Op::kCancel: {
      const auto it = jobs_.find(r.job);
      if (it == jobs_.end()) return reply(badRequest("unknown job"));
      it->second->cancel = true;
      return reply("{}");
    }
    case Op::kSave:
      return reply(save(r.handle));
    case Op::kRelease:
      if (files_.erase(r.handle) != 0) {
        for (auto& [id, job] : jobs_) {
          if (job->fileHandle == r.handle) job->cancel = true;
        }
        return reply("{}");
      }
      if (results_.erase(r.handle) != 0) return reply("{}");
      return reply(badRequest("unknown handle"));
  }
}

void FileBridge::startJob(bool encrypt, std::string id, std::string fileHandle,
                          SecureBytes password, Reply reply) {
  const auto file = files_.find(fileHandle);
  if (file == files_.end()) return reply(badRequest("unknown handle"));
  if (const auto it = jobs_.find(id); it != jobs_.end()) {
    if (it->second->running) return reply(busy("That job is still running: wait for it to end."));
  }
  const std::size_t running = runningJobs();
  if (running >= kMaxRunningJobs) {
    return reply(busy(std::to_string(kMaxRunningJobs) +
                      " files are being encrypted or decrypted already: wait for one to finish "
                      "or cancel one, then try again."));
  }
  // Refused now rather than a finished result thrown away at the end.
  if (running + results_.size() >= kMaxResultHandles) {
    return reply(busy(std::to_string(kMaxResultHandles) +
                      " results are waiting already: save or clear one, then try again."));
  }
  if (const auto it = jobs_.find(id); it != jobs_.end()) {
    if (it->second->thread.joinable()) it->second->thread.join();
    jobs_.erase(it);
  }
  auto job = std::make_shared<Job>();
  job->fileHandle = fileHandle;
  job->total = file->second->state.size;
  job->reply = std::move(reply);

  std::filesystem::path folder =
      platform_.downloadsFolder ? platform_.downloadsFolder() : std::filesystem::path();
  auto start = platform_.startThread;
  if (!start) start = [](std::function<void()> f) { return std::thread(std::move(f)); };
  std::function<void()> task = [encrypt, source = file->second, job, password = std::move(password),
                                folder = std::move(folder), post = platform_.postToUi,
                                between = platform_.betweenPasses,
                                alive = std::weak_ptr<bool>(alive_), this]() mutable {
    std::optional<AtomicFile> out;
    FileInfo info;
    std::optional<Failure> failure;
    const Source src{source->fd.get(), source->name, source->type, source->state};
    runJob(encrypt, src, password, folder, job->done, job->total, job->cancel, out, info, failure,
           between);
    if (failure) {
      job->errorCode = failure->code;
      job->errorMessage = failure->message;
      out.reset();
    } else {
      struct stat st {};
      const std::uint64_t size =
          fstat(out->fd(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
      job->result.reset(new ResultFile{std::move(*out), std::move(info.name), std::move(info.type),
                                       size, std::nullopt});
    }
    post([this, alive, job] {
      const auto living = alive.lock();
      if (!living || !*living) return;
      finishJob(job);
    });
  };
  try {
    job->thread = start(std::move(task));
  } catch (const std::system_error&) {
    // The system has no thread to give (a full thread table): nothing was started or made.
    return job->reply(
        busy("The system cannot start another job now: wait for a running one "
             "to finish, then try again."));
  }
  jobs_.emplace(std::move(id), std::move(job));
}

void FileBridge::finishJob(const std::shared_ptr<Job>& job) {
  job->running = false;
  if (job->thread.joinable()) job->thread.join();
  const Reply reply = std::move(job->reply);
  // Stopped by the cancel; or finished before it came, with a result the page waits for no more:
  // dropped rather than held. An error it ended with before the cancel stands.
  const bool stopped = job->errorCode.empty() && !job->result;
  if (stopped || (job->cancel && job->result)) {
    job->result.reset();
    return reply("{\"cancelled\":true}");
  }
  if (!job->errorCode.empty()) return reply(errorReply(job->errorCode, job->errorMessage));
  const std::string handle = newHandle();
  if (handle.empty()) {
    job->result.reset();
    return reply(errorReply("write", "the system's secure random source failed"));
  }
  const ResultFile& r = *job->result;
  std::string ref = "{\"result\":{\"handle\":" + jsonString(handle) +
                    ",\"name\":" + jsonString(r.name) + ",\"size\":" + std::to_string(r.size) +
                    ",\"type\":" + jsonString(r.type) + "}}";
  results_.emplace(handle, std::move(job->result));
  reply(std::move(ref));
}

std::string FileBridge::save(const std::string& handle) {
  const auto it = results_.find(handle);
  if (it == results_.end()) return badRequest("unknown handle");
  ResultFile& r = *it->second;
  const std::string base = safeFileName(r.name);
  // The first save names the result itself; each later one a copy of its own, so that changing
  // one saved file leaves the others as they were. Once the first one was changed, no copy of it
  // is the result any more.
  std::optional<AtomicFile> copy;
  const auto changedSinceSaved = [&]() -> std::optional<std::string> {
    const auto now = FileState::capture(r.file.fd());
    if (now && *now == *r.saved) return std::nullopt;
    return base + " was changed after it was first saved, so this result cannot be saved again";
  };
  if (r.saved) {
    if (auto changed = changedSinceSaved()) return errorReply("write", *changed);
    const std::string folder =
        platform_.downloadsFolder ? platform_.downloadsFolder().string() : std::string();
    auto made = AtomicFile::create(folder);
    if (!made) return errorReply("write", made.error());
    copy.emplace(std::move(*made));
    auto from = r.file.openForReading();
    if (!from) return errorReply("write", from.error());
    if (auto copied = copyContents(from->get(), copy->fd(), folder); !copied) {
      return errorReply("write", copied.error());
    }
    if (fsync(copy->fd()) != 0) return errorReply("write", systemError(folder).message);
    if (auto changed = changedSinceSaved()) return errorReply("write", *changed);
  }
  AtomicFile& file = copy ? *copy : r.file;
  for (std::size_t n = 0; n < kMaxNumberedNames; ++n) {
    const std::string name = downloads::numberedName(base, n);
    auto linked = file.addLink(name);
    if (!linked) return errorReply("write", linked.error());
    if (*linked) {
      if (!r.saved) r.saved = FileState::capture(r.file.fd()).value_or(FileState{});
      return "{\"saved\":" + jsonString(name) + "}";
    }
  }
  return errorReply("write", "no free name for " + base);
}

}  // namespace hshield::bridge
