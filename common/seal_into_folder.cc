#include "common/seal_into_folder.h"

#include "common/file_reader.h"
#include "common/file_writer.h"

namespace hshield {
Result<FolderResult> sealIntoFolder(const FolderJob& job) {
  // A failure while a cancel was asked for is the cancel's, whatever the engine made of it.
  const auto stopped = [&](Error e) {
    return job.cancel != nullptr && *job.cancel ? Error{"cancelled", ErrorKind::kCancelled}
                                                : std::move(e);
  };
  const auto unchanged = [&]() -> Result<void> {
    if (!job.opened) return {};
    if (auto changed = changedSince(job.source, *job.opened, job.sourceName)) {
      return Error{*changed, ErrorKind::kRead};
    }
    return {};
  };
  if (auto r = unchanged(); !r) return std::move(r).takeError();

  const std::uint64_t size = job.opened ? job.opened->size : 0;
  std::uint64_t total = size;
  FdReader reader(job.source, job.sourceName, [&](std::size_t n) {
    if (job.progress) job.progress(n, total);
  });
  if (job.opened) reader.holdTo(*job.opened);
  if (job.cancel != nullptr) reader.cancelOn(*job.cancel);

  auto unnamed = AtomicFile::createUnnamed(job.folder);
  if (!unnamed) return std::move(unnamed).takeError();
  std::optional<AtomicFile> file;
  if (*unnamed) file.emplace(std::move(**unnamed));
  const auto createNamed = [&]() -> Result<void> {
    auto created = AtomicFile::create(job.folder);
    if (!created) return std::move(created).takeError();
    file.emplace(std::move(*created));
    return {};
  };

  FileInfo info;
  if (job.encryptAs) {
    // A container holds nothing readable: a hidden temporary name may hold it while it is written.
    if (!file) {
      if (auto r = createNamed(); !r) return std::move(r).takeError();
    }
    FdWriter out(file->fd(), job.resultName, true);
    if (auto r = encryptFileStream(*job.encryptAs, reader, out, job.password); !r) {
      return stopped(std::move(r).takeError());
    }
    info = *job.encryptAs;
  } else if (file) {
    // Dropped, never named, when a tag fails.
    FdWriter out(file->fd(), job.resultName, true);
    auto opened = decryptFileStream(reader, job.password, out);
    if (!opened) return stopped(std::move(opened).takeError());
    info = std::move(*opened);
  } else if (job.opened) {
    // A hidden name would hold plaintext (surviving a SIGKILL) before its tags are checked: the
    // whole container is checked first writing nothing, then decrypted again, the second reading
    // held piece by piece to the first, so that a change in between gives nothing of it to the
    // file.
    total = 2 * size;
    TwoPassReader twice(reader, job.sourceName);
    Discard nothing;
    if (auto verified = decryptFileStream(twice, job.password, nothing); !verified) {
      return stopped(std::move(verified).takeError());
    }
    if (auto r = createNamed(); !r) return std::move(r).takeError();
    if (job.betweenPasses) job.betweenPasses();
    reader.rewind();
    twice.startSecondPass();
    FdWriter out(file->fd(), job.resultName, true);
    auto opened = decryptFileStream(twice, job.password, out);
    if (!opened) return stopped(std::move(opened).takeError());
    info = std::move(*opened);
  } else {
    // Read once (a pipe): the output waits, unnamed, until it is verified.
    HeldOutput held;
    auto opened = decryptFileStream(reader, job.password, held);
    if (!opened) return stopped(std::move(opened).takeError());
    if (auto r = createNamed(); !r) return std::move(r).takeError();
    if (auto r = held.copyTo(file->fd(), job.resultName); !r) return std::move(r).takeError();
    info = std::move(*opened);
  }

  if (auto r = unchanged(); !r) return std::move(r).takeError();
  // A full disk shows here at the latest, before anyone is told of a result.
  if (auto r = file->sync(job.resultName); !r) return std::move(r).takeError();
  const std::uint64_t made = file->size();
  return FolderResult{std::move(*file), std::move(info), made};
}

}  // namespace hshield
