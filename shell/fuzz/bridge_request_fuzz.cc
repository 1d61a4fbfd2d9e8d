// The window's file bridge on any text a page can send, one request a line to one bridge: the
// reading of a request, and the bridge's answer with no file ever chosen, dropped or given on the
// command line. Every request is answered once, at once, with JSON; nothing is opened or made.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/file_bridge.h"
#include "bridge/request.h"
#include "engine/json.h"

namespace {

namespace bridge = hshield::bridge;
namespace json = hshield::json;

// A Downloads folder of its own, which must stay empty.
const std::filesystem::path& downloads() {
  static const std::filesystem::path folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "hs-bridge-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(downloads(), ignored);
    });
    return std::filesystem::path(name);
  }();
  return folder;
}

bool isEmptyFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::directory_iterator(folder, ec) == std::filesystem::directory_iterator() &&
         !ec;
}

// A parsed request keeps to the forms of its op.
void checkParsed(std::string_view text) {
  const auto parsed = bridge::parseRequest(text);
  if (text.size() > bridge::kMaxRequestSize && parsed) std::abort();
  if (!parsed) return;
  const bridge::Request* r = &*parsed;
  if (!r->handle.empty() && !bridge::isHandle(r->handle)) std::abort();
  if (r->job.size() > 64) std::abort();
  switch (r->op) {
    case bridge::Op::kEncrypt:
    case bridge::Op::kDecrypt:
      if (r->job.empty() || r->handle.empty()) std::abort();
      break;
    case bridge::Op::kSave:
    case bridge::Op::kRelease:
      if (r->handle.empty()) std::abort();
      break;
    default:
      break;
  }
}

// With nothing chosen, every answer is one of these.
void checkReply(const std::optional<std::string>& reply) {
  if (!reply) std::abort();
  if (*reply == R"({"file":null})") return;
  const auto value = json::parse(*reply);
  if (!value) std::abort();
  const json::Value* error = value->member("error");
  if (error == nullptr || error->stringMember("kind") != "badRequest" ||
      !error->stringMember("message")) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  bridge::FileBridge fileBridge(bridge::Platform{
      [] { return downloads(); },
      [](std::function<void()> task) { task(); },
      [](bridge::ChooserKind, std::function<void(std::optional<std::string>)> answer) {
        answer(std::nullopt);
      },
      [] { return std::optional<std::string>(); },
      {},
      {}});
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view request = input.substr(start, end - start);
    checkParsed(request);
    std::optional<std::string> reply;
    fileBridge.handle(request, [&reply](std::string r) {
      if (reply) std::abort();  // answered twice
      reply = std::move(r);
    });
    checkReply(reply);
    start = end + 1;
  }
  if (!isEmptyFolder(downloads())) std::abort();
  return 0;
}
