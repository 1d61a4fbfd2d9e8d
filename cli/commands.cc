#include "cli/commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/files.h"
#include "cli/progress.h"
#include "cli/safe_name.h"
#include "cli/terminal.h"
#include "common/media_type.h"
#include "engine/container.h"
#include "engine/password.h"
#include "engine/safe_name.h"
#include "engine/text_block.h"
#include "engine/utf8.h"

namespace hshield::cli {
namespace {

int reportFailure(const std::string& context, const std::string& message) {
  // A message about a file names it already.
  const bool named = !context.empty() && message.starts_with(context + ": ");
  std::cerr << "hshield: " << (context.empty() || named ? "" : context + ": ") << message << "\n";
  return kExitFailure;
}

int usage(const std::string& message) {
  std::cerr << "hshield: " << message << "\nRun 'hshield --help' for usage.\n";
  return kExitUsage;
}

int refuseTerminal() {
  return reportFailure(
      "", "refusing to write binary data to a terminal (redirect stdout, or use -o FILE)");
}

bool passwordUsesStdin(const PasswordSource& p) { return p.fd && *p.fd == STDIN_FILENO; }

// What one run reads and writes, so that --force never replaces one of the run's own inputs
// (a later one would then read the output instead) nor an output the run wrote before.
class RunFiles {
 public:
  explicit RunFiles(const std::vector<std::string>& inputs) {
    for (const auto& in : inputs) {
      if (in == kStdio) continue;
      if (auto id = fileId(in)) inputs_.push_back(*id);
    }
  }

  // Why `path` must not be replaced, or nothing.
  std::optional<std::string> refusal(const std::string& path) const {
    const auto id = fileId(path);
    if (!id) return std::nullopt;
    if (std::find(inputs_.begin(), inputs_.end(), *id) != inputs_.end()) {
      return "is an input of this run; not replaced";
    }
    if (std::find(outputs_.begin(), outputs_.end(), *id) != outputs_.end()) {
      return "was written by this run already; not replaced";
    }
    return std::nullopt;
  }

  void wrote(int fd) {
    if (auto id = fileId(fd)) outputs_.push_back(*id);
  }

 private:
  std::vector<FileId> inputs_;
  std::vector<FileId> outputs_;
};

int encryptOne(const EncryptOptions& o, const std::string& path, std::string_view password,
               RunFiles& run) {
  auto in = openInput(path);
  if (!in) return reportFailure("", in.error());

  const bool toStdout = o.output == kStdio;
  const std::string outPath = o.output.empty() ? path + std::string(kExtension) : o.output;
  FileInfo info;
  if (!o.name.empty()) {
    info.name = o.name;
  } else if (path != kStdio) {
    info.name = utf8::decode(asBytes(splitPath(path).base));
  } else {
    info.name = toStdout ? "stdin" : containerStem(splitPath(outPath).base);
  }
  info.type = o.type.empty() ? mediaTypeFor(info.name) : o.type;

  Progress progress(in->size);
  FdReader reader = inputReader(*in, path, [&](std::size_t n) {
    progress.advance(n);
    if (o.onRead) o.onRead(n);
  });

  if (toStdout) {
    FdWriter out(STDOUT_FILENO, "stdout");
    if (auto r = encryptFileStream(info, reader, out, password); !r)
      return reportFailure(path, r.error());
    return kExitOk;
  }
  if (sameFile(in->fd.get(), outPath))
    return reportFailure(outPath, "input and output are the same file");
  if (!o.force && exists(outPath)) {
    return reportFailure(outPath, "already exists (use --force to replace it)");
  }
  if (o.force) {
    if (auto refusal = run.refusal(outPath)) return reportFailure(outPath, *refusal);
  }
  const Split target = splitPath(outPath);
  auto file = AtomicFile::create(target.dir);
  if (!file) return reportFailure("", file.error());
  FdWriter out(file->fd(), outPath, true);
  if (auto r = encryptFileStream(info, reader, out, password); !r)
    return reportFailure(path, r.error());
  if (auto r = file->commit(target.base, o.force); !r) return reportFailure("", r.error());
  run.wrote(file->fd());
  return kExitOk;
}

int decryptOne(const DecryptOptions& o, const std::string& path, std::string_view password,
               RunFiles& run) {
  auto in = openInput(path);
  if (!in) return reportFailure("", in.error());
  const bool readTwice = path != kStdio && in->state;
  const std::uint64_t size = in->size;

  if (o.output == kStdio) {
    Progress progress(size);
    FdReader reader = inputReader(*in, path, [&](std::size_t n) {
      progress.advance(n);
      if (o.onRead) o.onRead(n);
    });
    HeldOutput held;
    auto info = decryptFileStream(reader, password, held);
    if (!info) return reportFailure(path, info.error());
    if (auto r = held.copyTo(STDOUT_FILENO); !r) return reportFailure("", r.error());
    return kExitOk;
  }

  const Split chosen =
      o.output.empty() ? Split{o.directory.empty() ? "." : o.directory, ""} : splitPath(o.output);
  if (!chosen.base.empty() && sameFile(in->fd.get(), o.output)) {
    return reportFailure(o.output, "input and output are the same file");
  }
  if (!chosen.base.empty() && !o.force && exists(o.output)) {
    return reportFailure(o.output, "already exists (use --force to replace it)");
  }
  auto unnamed = AtomicFile::createUnnamed(chosen.dir);
  if (!unnamed) return reportFailure("", unnamed.error());
  std::optional<AtomicFile>& file = *unnamed;

  Progress progress(!file && readTwice ? 2 * size : size);
  FdReader reader = inputReader(*in, path, [&](std::size_t n) {
    progress.advance(n);
    if (o.onRead) o.onRead(n);
  });
  Result<FileInfo> info = Error{};
  if (file) {
    // Dropped unnamed when a tag fails.
    FdWriter out(file->fd(), chosen.dir, true);
    info = decryptFileStream(reader, password, out);
  } else {
    // A named file would hold plaintext under a name (surviving a SIGKILL) before its tags are
    // checked: no file is made until they all are, by decrypting to nothing when the input can
    // be read twice, or else into held output that is copied once verified.
    // The second reading is held to what the first one checked, piece by piece, so that a file
    // changed in between gives nothing of the change to the temporary file.
    HeldOutput held;
    Discard nothing;
    TwoPassReader twice(reader, path);
    if (readTwice) {
      info = decryptFileStream(twice, password, nothing);
    } else {
      info = decryptFileStream(reader, password, held);
    }
    if (!info) return reportFailure(path, info.error());
    auto created = AtomicFile::create(chosen.dir);
    if (!created) return reportFailure("", created.error());
    file.emplace(std::move(*created));
    if (readTwice) {
      if (lseek(in->fd.get(), 0, SEEK_SET) != 0) {
        return reportFailure("", systemError(path).message);
      }
      twice.startSecondPass();
      FdWriter out(file->fd(), chosen.dir, true);
      info = decryptFileStream(twice, password, out);
    } else if (auto r = held.copyTo(file->fd(), chosen.dir); !r) {
      return reportFailure("", r.error());
    }
  }
  if (!info) return reportFailure(path, info.error());

  const std::string name = chosen.base.empty() ? safeFileName(info->name) : chosen.base;
  const std::string finalPath = chosen.dir + "/" + name;
  if (sameFile(in->fd.get(), finalPath))
    return reportFailure(finalPath, "input and output are the same file");
  if (o.force) {
    if (auto refusal = run.refusal(finalPath)) return reportFailure(finalPath, *refusal);
  }
  if (auto r = file->commit(name, o.force); !r) return reportFailure("", r.error());
  run.wrote(file->fd());
  if (chosen.base.empty()) std::cerr << "hshield: " << path << " -> " << finalPath << "\n";
  return kExitOk;
}

int writeText(const TextOptions& o, std::string_view text) {
  if (o.output == kStdio) {
    if (auto r = FdWriter(STDOUT_FILENO, "stdout").write(asBytes(text)); !r) {
      return reportFailure("", r.error());
    }
    return kExitOk;
  }
  if (!o.force && exists(o.output)) {
    return reportFailure(o.output, "already exists (use --force to replace it)");
  }
  const Split target = splitPath(o.output);
  auto file = AtomicFile::create(target.dir);
  if (!file) return reportFailure("", file.error());
  if (auto r = FdWriter(file->fd(), o.output).write(asBytes(text)); !r)
    return reportFailure("", r.error());
  if (auto r = file->commit(target.base, o.force); !r) return reportFailure("", r.error());
  return kExitOk;
}

int checkTextOptions(const TextOptions& o) {
  if (o.input == kStdio && passwordUsesStdin(o.password)) {
    return usage("stdin cannot carry both the text and the password");
  }
  if (o.input != kStdio && o.output != kStdio && sameFileByPath(o.input, o.output)) {
    return usage("input and output are the same file");
  }
  return kExitOk;
}

}  // namespace

int runEncrypt(const EncryptOptions& o) {
  if (o.inputs.size() > 1 && (!o.output.empty() || !o.name.empty())) {
    return usage("-o and --name take a single input file");
  }
  for (const auto& in : o.inputs) {
    if (in == kStdio && passwordUsesStdin(o.password)) {
      return usage("stdin cannot carry both the file and the password");
    }
    if (in == kStdio && o.output.empty()) return usage("encrypting stdin needs -o PATH (or -o -)");
  }
  if (o.output == kStdio && isTerminal(STDOUT_FILENO)) return refuseTerminal();
  auto password = obtainPassword(o.password, true);
  if (!password) return reportFailure("", password.error());
  int status = kExitOk;
  RunFiles run(o.inputs);
  for (const auto& in : o.inputs) {
    if (encryptOne(o, in, asText(*password), run) != kExitOk) status = kExitFailure;
  }
  return status;
}

int runDecrypt(const DecryptOptions& o) {
  if (o.inputs.size() > 1 && !o.output.empty()) return usage("-o takes a single container");
  if (!o.output.empty() && !o.directory.empty()) return usage("-o and -C exclude each other");
  if (!o.output.empty() && o.output != kStdio) {
    const std::string base = splitPath(o.output).base;
    if (base.empty() || base == "." || base == "..") return usage("-o needs a file name");
  }
  for (const auto& in : o.inputs) {
    if (in == kStdio && passwordUsesStdin(o.password)) {
      return usage("stdin cannot carry both the container and the password");
    }
  }
  if (o.output == kStdio && isTerminal(STDOUT_FILENO)) return refuseTerminal();
  auto password = obtainPassword(o.password, false);
  if (!password) return reportFailure("", password.error());
  int status = kExitOk;
  RunFiles run(o.inputs);
  for (const auto& in : o.inputs) {
    if (decryptOne(o, in, asText(*password), run) != kExitOk) status = kExitFailure;
  }
  return status;
}

int runEncryptText(const TextOptions& o) {
  if (int rc = checkTextOptions(o); rc != kExitOk) return rc;
  auto password = obtainPassword(o.password, true);
  if (!password) return reportFailure("", password.error());
  auto plain = readAll(o.input);
  if (!plain) return reportFailure("", plain.error());
  auto block = encryptText(asText(*plain), asText(*password));
  if (!block) return reportFailure("", block.error());
  return writeText(o, *block + "\n");
}

int runDecryptText(const TextOptions& o) {
  if (int rc = checkTextOptions(o); rc != kExitOk) return rc;
  auto password = obtainPassword(o.password, false);
  if (!password) return reportFailure("", password.error());
  auto input = readAll(o.input);
  if (!input) return reportFailure("", input.error());
  auto plain = decryptText(asText(*input), asText(*password));
  if (!plain) return reportFailure("", plain.error());
  const int status = writeText(o, *plain);
  wipe(*plain);
  return status;
}

int runAssess(const PasswordSource& source) {
  auto password = obtainPassword(source, false);
  if (!password) return reportFailure("", password.error());
  const auto grade = assessPassword(asText(*password));
  std::cout << "Score: " << grade.score << "/4\n" << grade.feedback << "\n";
  return kExitOk;
}

int runGenerate() {
  auto password = generatePassword();
  if (!password) return reportFailure("", password.error());
  std::cout << *password << "\n";
  return kExitOk;
}

}  // namespace hshield::cli
