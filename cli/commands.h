#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/password_source.h"

// The subcommands of `hshield`. Each returns the exit status: 0 success, 1 failure (the reason
// on stderr), 2 usage error. All format work is the engine's; these only open files, ask for
// passwords and place outputs.
namespace hshield::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct EncryptOptions {
  std::vector<std::string> inputs;
  std::string output;  // one input only; "-" for stdout
  std::string type;    // overrides the extension table
  std::string name;    // overrides the stored name (one input only)
  bool force = false;
  PasswordSource password;
  // Told how many bytes of an input each read brought, once it is read (the tests change the
  // input there, at a point of their choosing).
  std::function<void(std::size_t)> onRead;
};

struct DecryptOptions {
  std::vector<std::string> inputs;
  std::string output;  // one input only; "-" for stdout
  std::string directory;
  bool force = false;
  PasswordSource password;
  std::function<void(std::size_t)> onRead;  // as for encryption
};

struct TextOptions {
  std::string input = "-";
  std::string output = "-";
  bool force = false;
  PasswordSource password;
};

int runEncrypt(const EncryptOptions& options);
int runDecrypt(const DecryptOptions& options);
int runEncryptText(const TextOptions& options);
int runDecryptText(const TextOptions& options);
int runAssess(const PasswordSource& password);
int runGenerate();

}  // namespace hshield::cli
