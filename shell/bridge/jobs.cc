/*
 * Runs each encryption or decryption on a thread from start_, with a Job record shared by the UI
 * thread and that thread. The worker adds to done and total atomically, stores its outcome, then
 * posts; the posted task checks alive_ so a destroyed Jobs is never touched, and finish joins the
 * thread and gives the JobEnd. Records stay in jobs_ after they end, so progress can still be
 * read, until start reuses the id or the destructor joins every thread.
 */
#include "bridge/jobs.h"

#include <system_error>
#include <utility>

#include "bridge/system.h"
#include "common/seal_into_folder.h"
#include "engine/container.h"

namespace hshield::bridge {

struct Jobs::Job {
  std::string fileHandle;
  // done sums the bytes read over every progress call; total starts at the source's size and then
  // takes the engine's figure.
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> cancel{false};
  bool running = true;  // UI thread only
  JobEnd end;           // UI thread only
  std::thread thread;
  // Set by the job's thread before it posts its end to the UI thread.
  std::optional<Result<std::unique_ptr<ResultFile>>> outcome;
};

namespace {

constexpr std::string_view kContainerType = "application/octet-stream";

// One encryption or decryption into an unnamed file of `spec.folder`, on the job's thread.
Result<std::unique_ptr<ResultFile>> runJob(const JobSpec& spec, std::atomic<std::uint64_t>& done,
                                           std::atomic<std::uint64_t>& total,
                                           const std::atomic<bool>& cancel) {
  const SourceFile& src = *spec.source;
  const std::string folder = pathText(spec.folder);
  std::error_code ec;
  // The folder is made first; when that fails the job ends as a write error naming the folder,
  // before any of the source is read.
  std::filesystem::create_directories(spec.folder, ec);
  if (ec) return Error{folder + ": " + ec.message(), ErrorKind::kWrite};

  FolderJob job;
  job.source = src.fd.get();
  job.sourceName = src.name;
  job.opened = src.state;
  job.folder = folder;
  job.resultName = folder;
  if (spec.encrypt) job.encryptAs = FileInfo{src.name, src.type};
  job.password = asText(spec.password);
  // Captures done and total by reference: they live in the shared Job, which outlives this call.
  job.progress = [&](std::size_t read, std::uint64_t whole) {
    done += read;
    total = whole;
  };
  job.cancel = &cancel;
  job.betweenPasses = spec.betweenPasses;
  auto made = sealIntoFolder(job);
  if (!made) return std::move(made).takeError();
  FileInfo info = std::move(made->info);
  if (spec.encrypt) {
    // An encryption's result is named after the source with kExtension appended and typed as plain
    // octets; a decryption keeps the name and type the engine recovered.
    info = FileInfo{src.name + std::string(kExtension), std::string(kContainerType)};
  }
  return std::unique_ptr<ResultFile>(new ResultFile{
      std::move(made->file), std::move(info.name), std::move(info.type), made->size, std::nullopt});
}

}  // namespace

Jobs::Jobs(StartThread start, PostToUi post) : start_(std::move(start)), post_(std::move(post)) {
  // Platform::startThread may be unset; a plain std::thread is used then.
  if (!start_) start_ = [](std::function<void()> f) { return std::thread(std::move(f)); };
}

Jobs::~Jobs() {
  *alive_ = false;
  // Every job is flagged before any join, so they all stop together rather than one after another.
  for (auto& [id, job] : jobs_) job->cancel = true;
  for (auto& [id, job] : jobs_) {
    if (job->thread.joinable()) job->thread.join();
  }
}

std::size_t Jobs::running() const {
  std::size_t n = 0;
  for (const auto& [id, job] : jobs_) n += job->running ? 1u : 0u;
  return n;
}

bool Jobs::isRunning(const std::string& id) const {
  const auto it = jobs_.find(id);
  return it != jobs_.end() && it->second->running;
}

bool Jobs::start(std::string id, std::string fileHandle, JobSpec spec, JobEnd end) {
  if (const auto it = jobs_.find(id); it != jobs_.end()) {
    // Joining before erasing is required: destroying a std::thread that is still joinable calls
    // std::terminate.
    if (it->second->thread.joinable()) it->second->thread.join();
    jobs_.erase(it);
  }
  auto job = std::make_shared<Job>();
  job->fileHandle = std::move(fileHandle);
  job->total = spec.source->state.size;
  job->end = std::move(end);
  std::function<void()> task = [this, job, spec = std::move(spec), post = post_,
                                alive = std::weak_ptr<bool>(alive_)] {
    // outcome is written before the post and read in finish only after the join, so the UI thread
    // sees it whole.
    job->outcome.emplace(runJob(spec, job->done, job->total, job->cancel));
    post([this, alive, job] {
      const auto living = alive.lock();
      // living is null once the object is gone and false once ~Jobs has begun.
      if (!living || !*living) return;
      finish(job);
    });
  };
  try {
    job->thread = start_(std::move(task));
  } catch (const std::system_error&) {
    // job is dropped unstarted and jobs_ is unchanged, so end is never called.
    return false;  // the system has no thread to give (a full thread table)
  }
  jobs_.emplace(std::move(id), std::move(job));
  return true;
}

void Jobs::finish(const std::shared_ptr<Job>& job) {
  job->running = false;
  // The thread has already posted its end, so this join waits only for it to return.
  if (job->thread.joinable()) job->thread.join();
  const JobEnd end = std::move(job->end);
  auto outcome = std::move(*job->outcome);
  job->outcome.reset();
  // Finished before the cancel came, with a result the page waits for no more: dropped rather
  // than held. An error it ended with before the cancel stands.
  if (job->cancel && outcome) {
    outcome.value().reset();
    return end(Error{"cancelled", ErrorKind::kCancelled});
  }
  end(std::move(outcome));
}

std::optional<Jobs::Progress> Jobs::progress(const std::string& id) const {
  const auto it = jobs_.find(id);
  if (it == jobs_.end()) return std::nullopt;
  const Job& job = *it->second;
  // running turns false only in finish, so an ended job reports its final counts with running
  // false.
  return Progress{job.done.load(), job.total.load(), job.running};
}

bool Jobs::cancel(const std::string& id) {
  const auto it = jobs_.find(id);
  if (it == jobs_.end()) return false;
  // Only a flag, seen by the job at its next piece; once finish has run it changes nothing, though
  // true is still returned.
  it->second->cancel = true;
  return true;
}

void Jobs::cancelReading(const std::string& fileHandle) {
  for (auto& [id, job] : jobs_) {
    if (job->fileHandle == fileHandle) job->cancel = true;
  }
}

}  // namespace hshield::bridge
