// hshield: encrypts and decrypts texts and files with a password, in the formats of Helion
// Shield's window program, for scripts, servers and files larger than memory.
#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/files.h"
#include "cli/terminal.h"
#include "common/about.h"
#include "common/core_dumps.h"
#include "engine/container.h"

#if defined(_WIN32)
#include "cli/windows/console.h"
#endif

namespace {

using namespace hshield::cli;

// These two options exclude each other at parse time. With neither given, obtainPassword prompts
// on the terminal.
void addPasswordOptions(CLI::App* cmd, PasswordSource& source) {
  auto* file = cmd->add_option("--password-file", source.file,
                               "Read the password from the first line of this file");
  auto* fd = cmd->add_option("--password-fd", source.fd,
                             "Read the password from this open file descriptor (first line)");
  file->excludes(fd);
}

int run(int argc, char** argv) {
  // This is done first, before any password can be in memory.
  hshield::process::disableCoreDumps();
  hshield::process::forbidInspection();

  CLI::App app{
      "Encrypts and decrypts texts and files with a password (PBKDF2-HMAC-SHA256, AES-256-GCM).\n"
      "Passwords are asked on the terminal without echo, or read with --password-file or\n"
      "--password-fd; never from the command line or the environment.",
      "hshield"};
  app.set_version_flag("--version", hshield::about::versionText("hshield", HS_VERSION));
  // Exactly one subcommand must be given; anything else is a parse error.
  app.require_subcommand(1);
  // On Windows CLI11 would take "/name" for an option; here it is a path from the drive's root.
  app.allow_windows_style_options(false);

  // CLI11 writes parsed values straight into these structs, so they live in run's frame through
  // both parsing and the command's run.
  EncryptOptions enc;
  auto* encrypt = app.add_subcommand(
      "encrypt", "Encrypt files, each into FILE" + std::string(hshield::kExtension) + " beside it");
  encrypt->add_option("files", enc.inputs, "Files to encrypt (- reads stdin)")->required();
  encrypt->add_option("-o,--output", enc.output, "Write the container here (- for stdout)");
  encrypt->add_option("--type", enc.type, "Media type to store (default: from the extension)");
  encrypt->add_option("--name", enc.name, "File name to store (default: the file's own)");
  encrypt->add_flag("-f,--force", enc.force, "Replace an existing output file");
  addPasswordOptions(encrypt, enc.password);

  DecryptOptions dec;
  auto* decrypt = app.add_subcommand(
      "decrypt", "Restore files from containers under their stored names in the current folder");
  decrypt->add_option("containers", dec.inputs, "Containers to decrypt (- reads stdin)")
      ->required();
  auto* dir = decrypt->add_option("-C,--directory", dec.directory, "Restore into this folder");
  // The exclusion is enforced at parse time; runDecrypt checks it again for callers that fill
  // DecryptOptions themselves.
  decrypt->add_option("-o,--output", dec.output, "Write the file here (- for stdout)")
      ->excludes(dir);
  decrypt->add_flag("-f,--force", dec.force, "Replace an existing file");
  addPasswordOptions(decrypt, dec.password);

  TextOptions encText;
  auto* encryptText = app.add_subcommand("encrypt-text", "Encrypt a text into an armored block");
  encryptText->add_option("-i,--input", encText.input, "Read the text here (default: stdin)");
  encryptText->add_option("-o,--output", encText.output, "Write the block here (default: stdout)");
  encryptText->add_flag("-f,--force", encText.force, "Replace an existing output file");
  addPasswordOptions(encryptText, encText.password);

  TextOptions decText;
  auto* decryptText =
      app.add_subcommand("decrypt-text", "Decrypt an armored block (or its JSON record form)");
  decryptText->add_option("-i,--input", decText.input, "Read the block here (default: stdin)");
  decryptText->add_option("-o,--output", decText.output, "Write the text here (default: stdout)");
  decryptText->add_flag("-f,--force", decText.force, "Replace an existing output file");
  addPasswordOptions(decryptText, decText.password);

  PasswordSource assessSource;
  auto* assess = app.add_subcommand("assess", "Grade a password from 0 to 4, with advice");
  addPasswordOptions(assess, assessSource);

  auto* generate = app.add_subcommand("generate", "Print a random 16-character password");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help and --version through ParseError. app.exit prints them and returns
    // 0, so they exit 0, while real parse errors print their message and exit 2.
    return app.exit(e) == 0 ? kExitOk : kExitUsage;
  }

  // A terminal left without echo is put back too.
  hshield::installSignalCleanup(restoreTerminalFromSignal);
  if (encrypt->parsed()) return runEncrypt(enc);
  if (decrypt->parsed()) return runDecrypt(dec);
  if (encryptText->parsed()) return runEncryptText(encText);
  if (decryptText->parsed()) return runDecryptText(decText);
  if (assess->parsed()) return runAssess(assessSource);
  if (generate->parsed()) return runGenerate();
  // Reached only if no subcommand registered here parsed.
  return kExitUsage;
}

}  // namespace

#if defined(_WIN32)
// Windows hands the arguments over as UTF-16 (-municode): they become UTF-8 here, once.
int wmain(int argc, wchar_t** wargv) {
  hshield::cli::prepareStdio();
  // args owns the UTF-8 strings and argv only points into them, so args must stay alive until run
  // returns. The final nullptr ends argv as in C's main.
  std::vector<std::string> args = hshield::cli::utf8Arguments(argc, wargv);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return run(argc, argv.data());
}
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
