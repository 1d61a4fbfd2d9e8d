/*
 * Each subcommand checks its options, obtains the password once and then handles each input in
 * turn, so one failing input sets status 1 without stopping the others. An input going to a file
 * is sealed or opened by sealIntoFolder into a new file in the target folder, and that file is
 * committed under its final name only after the engine succeeded. RunFiles is shared across the
 * inputs of one run and keeps --force from replacing the run's own inputs or earlier outputs.
 * Output to stdout skips all of this: encryption streams straight out, and decryption is held
 * until it has succeeded.
 */
#include "cli/commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/files.h"
#include "cli/progress.h"
#include "cli/terminal.h"
#include "common/media_type.h"
#include "common/seal_into_folder.h"
#include "engine/container.h"
#include "engine/password.h"
#include "engine/safe_name.h"
#include "engine/text_block.h"
#include "engine/utf8.h"

namespace hshield::cli {
namespace {

// Prints a prefix only when the message does not already begin with it: context "a.txt" with
// "a.txt: not found" prints "hshield: a.txt: not found", and with "bad" prints "hshield: a.txt:
// bad". Always returns kExitFailure, so callers can return it directly.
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

// True only when --password-fd names descriptor 0. A password file is not checked here.
bool passwordUsesStdin(const PasswordSource& p) { return p.fd && *p.fd == STDIN_FILENO; }

// What one run reads and writes, so that --force never replaces one of the run's own inputs
// (a later one would then read the output instead) nor an output the run wrote before.
class RunFiles {
 public:
  // Stdin and any input for which fileId finds nothing are left out. Entries are compared by what
  // fileId returns, not by the path strings.
  explicit RunFiles(const std::vector<std::string>& inputs) {
    for (const auto& in : inputs) {
      if (in == kStdio) continue;
      if (auto id = fileId(in)) inputs_.push_back(*id);
    }
  }

  // Why `path` must not be replaced, or nothing.
  std::optional<std::string> refusal(const std::string& path) const {
    // A path with no id yet (nothing there) has nothing to protect, so it is never refused.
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

  // Called only after a successful commit, so a later input of the same run cannot replace this
  // output.
  void wrote(int fd) {
    if (auto id = fileId(fd)) outputs_.push_back(*id);
  }

 private:
  std::vector<FileId> inputs_;
  std::vector<FileId> outputs_;
};

// A file that exists already is replaced only with --force.
constexpr const char* kExistsHint = " (use --force to replace it)";

int refuseExisting(const std::string& path) {
  return reportFailure(path, std::string("already exists") + kExistsHint);
}

// A failure of making or naming the result names its file; any other is about the input.
int reportMaking(const std::string& path, const Error& e) {
  // kExists gets the --force hint and no prefix. kWrite messages are printed bare, and every other
  // failure is prefixed with the input path.
  if (e.kind == ErrorKind::kExists) return reportFailure("", e.message + kExistsHint);
  return reportFailure(e.kind == ErrorKind::kWrite ? "" : path, e.message);
}

// Sealing or opening `in` into a folder, its progress on the terminal.
FolderJob folderJob(const Input& in, const std::string& path,
                    const std::function<void(std::size_t)>& onRead,
                    std::optional<Progress>& progress) {
  // The Progress is created on the first report, since only then is the total known. It is
  // captured by reference, so the caller's optional must outlive sealIntoFolder.
  FolderJob job;
  job.source = in.fd.get();
  job.sourceName = path;
  job.opened = in.state;
  job.progress = [&progress, onRead](std::size_t n, std::uint64_t total) {
    if (!progress) progress.emplace(total);
    progress->advance(n);
    if (onRead) onRead(n);
  };
  return job;
}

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
    info.name = utf8::decode(asBytes(baseName(path)));
  } else {
    info.name = toStdout ? "stdin" : containerStem(outPath);
  }
  info.type = o.type.empty() ? mediaTypeFor(info.name) : o.type;

  // Stdout gets the container streamed straight out: there is no temporary file, and no existence
  // or same-file check applies.
  if (toStdout) {
    Progress progress(in->size);
    FdReader reader = inputReader(*in, path, [&](std::size_t n) {
      progress.advance(n);
      if (o.onRead) o.onRead(n);
    });
    FdWriter out(STDOUT_FILENO, "stdout");
    if (auto r = encryptFileStream(info, reader, out, password); !r)
      return reportFailure(path, r.error());
    return kExitOk;
  }
  // Checked before the existence test, so writing onto the input gets this precise reason even
  // without --force, rather than "already exists".
  if (sameFile(in->fd.get(), outPath))
    return reportFailure(outPath, "input and output are the same file");
  if (!o.force && exists(outPath)) return refuseExisting(outPath);
  if (o.force) {
    if (auto refusal = run.refusal(outPath)) return reportFailure(outPath, *refusal);
  }
  // The result is built in the target's own folder and then committed under the base name,
  // replacing an existing file only when force is set.
  const Split target = splitPath(outPath);
  std::optional<Progress> progress;
  FolderJob job = folderJob(*in, path, o.onRead, progress);
  job.folder = target.dir;
  job.resultName = outPath;
  job.encryptAs = std::move(info);
  job.password = password;
  auto made = sealIntoFolder(job);
  if (!made) return reportMaking(path, made.failure());
  if (auto r = made->file.commit(target.base, o.force); !r) return reportMaking(path, r.failure());
  run.wrote(made->file.fd());
  return kExitOk;
}

int decryptOne(const DecryptOptions& o, const std::string& path, std::string_view password,
               RunFiles& run) {
  auto in = openInput(path);
  if (!in) return reportFailure("", in.error());

  // The plaintext is held until decryptFileStream has succeeded, and only then copied to stdout. A
  // wrong password or damaged container therefore writes nothing there.
  if (o.output == kStdio) {
    Progress progress(in->size);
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

  // With no -o, the folder is -C or "." and the empty base means the stored name decides. For
  // example, -o out/a.txt gives dir "out" and base "a.txt".
  const Split chosen =
      o.output.empty() ? Split{o.directory.empty() ? "." : o.directory, ""} : splitPath(o.output);
  if (!chosen.base.empty() && sameFile(in->fd.get(), o.output)) {
    return reportFailure(o.output, "input and output are the same file");
  }
  if (!chosen.base.empty() && !o.force && exists(o.output)) return refuseExisting(o.output);
  std::optional<Progress> progress;
  FolderJob job = folderJob(*in, path, o.onRead, progress);
  job.folder = chosen.dir;
  job.resultName = chosen.dir;
  job.password = password;
  auto made = sealIntoFolder(job);
  if (!made) return reportMaking(path, made.failure());

  // The stored name comes from the container, so it passes through safeFileName before becoming
  // part of a path.
  const std::string name = chosen.base.empty() ? safeFileName(made->info.name) : chosen.base;
  const std::string finalPath = chosen.dir + "/" + name;
  // Checked again here, because with a stored name the final path is known only after decryption.
  // Without --force, a file already under that name is left to commit, whose kExists failure
  // reportMaking turns into the --force hint.
  if (sameFile(in->fd.get(), finalPath))
    return reportFailure(finalPath, "input and output are the same file");
  if (o.force) {
    if (auto refusal = run.refusal(finalPath)) return reportFailure(finalPath, *refusal);
  }
  if (auto r = made->file.commit(name, o.force); !r) return reportMaking(path, r.failure());
  run.wrote(made->file.fd());
  // A name chosen by the container is reported on stderr, so the user learns where the file went.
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
  if (!o.force && exists(o.output)) return refuseExisting(o.output);
  const Split target = splitPath(o.output);
  // Text going to a file is written into a new file in the target folder and committed under its
  // base name, as for the file commands.
  auto file = AtomicFile::create(target.dir);
  if (!file) return reportFailure("", file.error());
  if (auto r = FdWriter(file->fd(), o.output).write(asBytes(text)); !r)
    return reportFailure("", r.error());
  if (auto r = file->commit(target.base, o.force); !r) return reportMaking("", r.failure());
  return kExitOk;
}

// Both text options are plain paths, so they are compared by path before anything is read.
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

// All usage checks come before obtainPassword, so a wrong command line never prompts for a
// password.
int runEncrypt(const EncryptOptions& o) {
  if (o.inputs.size() > 1 && (!o.output.empty() || !o.name.empty())) {
    return usage("-o and --name take a single input file");
  }
  for (const auto& in : o.inputs) {
    if (in == kStdio && passwordUsesStdin(o.password)) {
      return usage("stdin cannot carry both the file and the password");
    }
    // Stdin has no name to place a container beside, so it needs an explicit output.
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
  // A name is required: "-o dir/" leaves an empty base, and "." or ".." name folders, so all three
  // are usage errors.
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
  // The armored block gets a trailing newline. The decrypted text below is written exactly as it
  // came.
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
  // The plaintext buffer is wiped after writing, whether or not the write succeeded.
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
