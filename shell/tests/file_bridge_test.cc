// The window's file bridge against real files in a temporary folder: the engine seals and opens
// them, results appear in Downloads only when saved, and nothing is left by a failure.
#include "bridge/file_bridge.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>

#include "bridge/request.h"
#include "bridge/system.h"
#include "common/media_type.h"
#include "common/tests/change_time.h"
#include "common/tests/test_files.h"
#include "engine/container.h"
#include "engine/json.h"
#include "engine/messages.h"
#include "tests/temp_folder.h"

namespace hshield::bridge {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPassword = "correct horse battery";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<long>(bytes.size()));
}

// As a user's editor would change a saved file; false when the system refused it.
bool append(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
  return s;
}

// The names in a folder. On Windows, where a result has a hidden temporary name until it is
// saved, without those unless `hidden`: a user does not see them.
std::vector<std::string> listing(const fs::path& folder, bool hidden = false) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
#if defined(_WIN32)
    const DWORD attributes = GetFileAttributesW(e.path().c_str());
    if (!hidden && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN)) {
      continue;
    }
#else
    (void)hidden;  // unnamed files are in no listing
#endif
    names.push_back(pathText(e.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t openDescriptors() {
  std::size_t n = 0;
#if defined(_WIN32)
  // The C runtime's descriptors, which the file layer's files are.
  for (int fd = 0; fd < 8192; ++fd) n += _get_osfhandle(fd) != -1 ? 1u : 0u;
#else
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0u : 1u;
#endif
  return n;
}

// Opens a file for reading without keeping its writer from removing it (Windows refuses to remove
// a file opened without FILE_SHARE_DELETE).
Fd openLettingGo(const fs::path& p) {
#if defined(_WIN32)
  const HANDLE h =
      CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  return h == INVALID_HANDLE_VALUE ? Fd() : Fd(windows::descriptorFor(h, _O_RDONLY));
#else
  return fixtures::openFile(pathText(p), O_RDONLY);
#endif
}

// A file's modification time in milliseconds, as a page's File.lastModified gives it.
long long modifiedMs(const fs::path& p) {
  const Fd fd = fixtures::openFile(pathText(p), O_RDONLY);
  const auto state = fd ? FileState::capture(fd.get()) : std::nullopt;
  EXPECT_TRUE(state) << pathText(p);
  return state ? static_cast<long long>(state->modified.tv_sec) * 1000 +
                     state->modified.tv_nsec / 1000000
               : 0;
}

// A bridge with its UI thread played by the test: replies posted by jobs run in ask().
class Harness {
 public:
  explicit Harness(fs::path downloads)
      : downloads_(std::move(downloads)),
        bridge_(std::make_unique<FileBridge>(Platform{
            [this] { return downloads_; },
            [this](std::function<void()> task) {
              const std::lock_guard lock(mutex_);
              queue_.push_back(std::move(task));
              ready_.notify_one();
            },
            [this](ChooserKind kind, std::function<void(std::optional<std::string>)> answer) {
              ++choosersShown;
              chooserKind = kind;
              if (holdChooser)
                heldChooser = std::move(answer);
              else
                answer(chooserAnswer);
            },
            [this]() { return std::exchange(launchFile, std::nullopt); },
            [this](std::function<void()> task) {
              // As std::thread fails when the system's thread table is full.
              if (failThreads) {
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
              }
              return std::thread(std::move(task));
            },
            [this] {
              if (betweenPasses) betweenPasses();
            }})) {}

  // Sends a request without waiting for its reply.
  void send(const std::string& request, std::optional<std::string>& reply) {
    bridge_->handle(request, [&reply](std::string r) { reply = std::move(r); });
  }
  // Waits until a job's thread has posted its end, without running it.
  void waitForPosted() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !queue_.empty(); });
  }
  bool posted() {
    const std::lock_guard lock(mutex_);
    return !queue_.empty();
  }
  // Runs posted tasks until `reply` is there.
  void waitFor(const std::optional<std::string>& reply) {
    while (!reply) {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return !queue_.empty(); });
      auto task = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      task();
    }
  }
  json::Value ask(const std::string& request) {
    std::optional<std::string> reply;
    send(request, reply);
    waitFor(reply);
    auto parsed = json::parse(*reply);
    EXPECT_TRUE(parsed) << *reply;
    return parsed ? *parsed : json::Value{};
  }
  // With holdChooser, the chooser stays open until the test calls heldChooser.
  bool holdChooser = false;
  std::function<void(std::optional<std::string>)> heldChooser;
  int choosersShown = 0;
  ChooserKind chooserKind = ChooserKind::kAnyFile;  // of the last chooser shown

  // Chooses `path` through the chooser; the file's handle.
  std::string choose(const fs::path& path) {
    chooserAnswer = pathText(path);
    const auto reply = ask(R"({"op":"choose"})");
    const auto* file = reply.member("file");
    if (file == nullptr || file->kind != json::Value::Kind::kObject) return {};
    return std::string(file->stringMember("handle").value_or(""));
  }
  json::Value run(std::string_view op, const std::string& handle,
                  std::string_view password = kPassword, std::string_view job = "j1") {
    std::string request = R"({"op":")" + std::string(op) + R"(","job":")" + std::string(job) +
                          R"(","file":")" + handle + R"(","password":)";
    json::appendString(request, password);
    return ask(request + "}");
  }
  std::string save(const std::string& result) {
    const auto reply = ask(R"({"op":"save","result":")" + result + R"("})");
    return std::string(reply.stringMember("saved").value_or(
        "error: " + std::string(reply.member("error")
                                    ? reply.member("error")->stringMember("message").value_or("")
                                    : "")));
  }
  void close() { bridge_.reset(); }
  void drop(const std::vector<std::string>& paths, DropOrigin origin = DropOrigin::kOutside) {
    bridge_->recordDrop(paths, origin);
  }

  std::optional<std::string> chooserAnswer;
  std::optional<std::string> launchFile;
  bool failThreads = false;
  // Run on the job's thread between a decryption's check and its second reading.
  std::function<void()> betweenPasses;

 private:
  fs::path downloads_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  std::unique_ptr<FileBridge> bridge_;
};

std::string resultHandle(const json::Value& reply) {
  const auto* result = reply.member("result");
  return result ? std::string(result->stringMember("handle").value_or("")) : std::string();
}

std::string errorKind(const json::Value& reply) {
  const auto* error = reply.member("error");
  return error ? std::string(error->stringMember("kind").value_or("")) : std::string();
}

class FileBridgeTest : public ::testing::Test {
 protected:
  fixtures::TempFolder tmp{"hs-bridge"};
  fs::path sources = tmp.path() / "sources";
  fs::path downloads = tmp.path() / "Downloads";
  void SetUp() override { fs::create_directories(sources); }
};

TEST_F(FileBridgeTest, RoundTripGivesTheSameBytesNameAndType) {
  const struct {
    const char* name;
    std::size_t size;
  } cases[] = {{"report.pdf", 0}, {"photo.JPG", 1}, {"notes", 3 * 1024 * 1024 + 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(downloads);
    const std::string bytes = pattern(c.size);
    writeFile(sources / c.name, bytes);
    Harness h(downloads);

    const auto sealed = h.run("encrypt", h.choose(sources / c.name));
    const auto* ref = sealed.member("result");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->stringMember("name"), std::string(c.name) + ".hshield");
    EXPECT_EQ(listing(downloads), std::vector<std::string>{}) << "named before it was saved";
    ASSERT_EQ(h.save(resultHandle(sealed)), std::string(c.name) + ".hshield");

    // The container is the format's: the engine opens it, with the name and type sealed in.
    const fs::path container = downloads / (std::string(c.name) + ".hshield");
    const std::string containerBytes = readFile(container);
    EXPECT_EQ(ref->member("size")->text, std::to_string(containerBytes.size()));
    auto opened = decryptFile(asBytes(containerBytes), kPassword);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->info.name, c.name);
    const std::string type = mediaTypeFor(c.name);
    EXPECT_EQ(opened->info.type, type.empty() ? std::string(kDefaultType) : type);
    EXPECT_EQ(asText(opened->contents), bytes);

    const auto restored = h.run("decrypt", h.choose(container));
    ASSERT_EQ(errorKind(restored), "");
    EXPECT_EQ(restored.member("result")->stringMember("name"), c.name);
    EXPECT_EQ(h.save(resultHandle(restored)), c.name);
    EXPECT_EQ(readFile(downloads / c.name), bytes);
#if !defined(_WIN32)  // Windows has no mode bits: a file takes its folder's permissions
    struct stat st {};
    ASSERT_EQ(stat((downloads / c.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
  }
}

// A source read in bits (a pipe) or in whole (a file) seals to a container the bridge opens, and
// what the bridge seals opens through a reader that gives one byte at a time.
class OneByteReader final : public Reader {
 public:
  explicit OneByteReader(Reader& in) : in_(in) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override {
    return in_.read(buf.first(buf.empty() ? 0 : 1));
  }

 private:
  Reader& in_;
};

TEST_F(FileBridgeTest, ShortReadsChangeNothing) {
  const std::string bytes = pattern(70000);
  Bytes container;
  {
    SpanReader whole(asBytes(bytes));
    OneByteReader bits(whole);
    BufferWriter<Bytes> out(container);
    ASSERT_TRUE(encryptFileStream({"bits.bin", "application/x-test"}, bits, out, kPassword));
  }
  writeFile(sources / "bits.bin.hshield", asText(container));
  Harness h(downloads);
  const auto restored = h.run("decrypt", h.choose(sources / "bits.bin.hshield"));
  EXPECT_EQ(restored.member("result")->stringMember("type"), "application/x-test");
  ASSERT_EQ(h.save(resultHandle(restored)), "bits.bin");
  EXPECT_EQ(readFile(downloads / "bits.bin"), bytes);

  writeFile(sources / "again.bin", bytes);
  ASSERT_EQ(h.save(resultHandle(h.run("encrypt", h.choose(sources / "again.bin")))),
            "again.bin.hshield");
  const std::string sealed = readFile(downloads / "again.bin.hshield");
  SpanReader whole(asBytes(sealed));
  OneByteReader bits(whole);
  SecureBytes contents;
  BufferWriter<SecureBytes> out(contents);
  auto info = decryptFileStream(bits, kPassword, out);
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(asText(contents), bytes);
}

TEST_F(FileBridgeTest, NamesThatCollideAreNumberedAndNothingIsReplaced) {
  writeFile(sources / "a.txt", "secret");
  fs::create_directories(downloads);
  writeFile(downloads / "a.txt.hshield", "someone else's");
  Harness h(downloads);
  const std::string result = resultHandle(h.run("encrypt", h.choose(sources / "a.txt")));
  EXPECT_EQ(h.save(result), "a.txt (1).hshield");
  EXPECT_EQ(h.save(result), "a.txt (2).hshield");  // a second save is a second name
  EXPECT_EQ(readFile(downloads / "a.txt.hshield"), "someone else's");
  EXPECT_EQ(readFile(downloads / "a.txt (1).hshield"), readFile(downloads / "a.txt (2).hshield"));
}

// Each save is a file of its own, with or without unnamed files: one changed later leaves the
// others as they were.
TEST_F(FileBridgeTest, EverySaveIsASeparateCopy) {
  const std::string bytes = pattern(3 * 1024 * 1024 + 5);
  writeFile(sources / "pic.png", bytes);
  for (const bool noTmpfile : {false, true}) {
    SCOPED_TRACE(noTmpfile ? "named temporary files" : "unnamed files");
    fs::remove_all(downloads);
    if (noTmpfile) fixtures::setEnv("HSHIELD_TEST_NO_TMPFILE", "1");
    {
      Harness h(downloads);
      const std::string result = resultHandle(h.run("encrypt", h.choose(sources / "pic.png")));
      const std::vector<std::string> names = {"pic.png.hshield", "pic.png (1).hshield",
                                              "pic.png (2).hshield"};
      for (const auto& name : names) ASSERT_EQ(h.save(result), name);
      std::set<std::pair<std::uint64_t, std::uint64_t>> files;
      for (const auto& name : names) {
        const auto id = fileId(pathText(downloads / name));
        ASSERT_TRUE(id) << name;
        files.emplace(id->device, id->file);
        EXPECT_TRUE(readFile(downloads / name) == readFile(downloads / names[0])) << name;
      }
      EXPECT_EQ(files.size(), names.size());
      const std::string saved = readFile(downloads / names[1]);
      ASSERT_TRUE(append(downloads / names[0], "more")) << "the saved file cannot be changed";
      EXPECT_TRUE(readFile(downloads / names[1]) == saved);
      EXPECT_TRUE(readFile(downloads / names[2]) == saved);
      // The copies open as the first one did.
      const std::string restored = resultHandle(h.run("decrypt", h.choose(downloads / names[2])));
      ASSERT_EQ(h.save(restored), "pic.png");
      EXPECT_TRUE(readFile(downloads / "pic.png") == bytes);
    }
    fixtures::unsetEnv("HSHIELD_TEST_NO_TMPFILE");
    // Nothing hidden is left beside them.
    EXPECT_EQ(listing(downloads, true).size(), 4u);
  }
}

// The first save is the result itself: once that file is changed, a copy of it would not be the
// result any more, so a later save is refused and makes nothing.
TEST_F(FileBridgeTest, ASaveAfterTheFirstSavedFileWasChangedIsRefused) {
  writeFile(sources / "n.txt", "the original");
  Harness h(downloads);
  const std::string result = resultHandle(h.run("encrypt", h.choose(sources / "n.txt")));
  ASSERT_EQ(h.save(result), "n.txt.hshield");
  fixtures::letChangeTimePass(pathText(downloads / "n.txt.hshield"));
  ASSERT_TRUE(append(downloads / "n.txt.hshield", "edited")) << "the saved file cannot be changed";
  const auto reply = h.ask(R"({"op":"save","result":")" + result + R"("})");
  EXPECT_EQ(errorKind(reply), "write");
  EXPECT_EQ(listing(downloads), std::vector<std::string>{"n.txt.hshield"});
}

// A stored name that would leave the folder or hide is reduced by the safe name rule.
TEST_F(FileBridgeTest, StoredNamesAreSavedUnderTheirSafeForm) {
  const struct {
    const char* stored;
    const char* saved;
  } cases[] = {{"../../escape.txt", "escape.txt"}, {".bashrc", "_bashrc"}};
  for (const auto& c : cases) {
    auto sealed = encryptFile({c.stored, ""}, asBytes(std::string_view("x")), kPassword);
    ASSERT_TRUE(sealed);
    writeFile(sources / "c.hshield", asText(*sealed));
    Harness h(downloads);
    const auto restored = h.run("decrypt", h.choose(sources / "c.hshield"));
    EXPECT_EQ(restored.member("result")->stringMember("name"), c.stored);  // as stored
    EXPECT_EQ(h.save(resultHandle(restored)), c.saved);
    EXPECT_TRUE(fs::exists(downloads / c.saved));
  }
  EXPECT_FALSE(fs::exists(tmp.path() / "escape.txt"));
}

// Failures of decryption reach the page as the kind the page tells apart, with the engine's fixed
// text; they leave nothing in Downloads and hold nothing open, with O_TMPFILE and where the file
// system refuses it.
TEST_F(FileBridgeTest, RefusedContainersLeaveNothingAndSayWhy) {
  const std::string bytes = pattern(2 * 1024 * 1024 + 5);
  auto sealed = encryptFile({"doc.bin", ""}, asBytes(bytes), kPassword);
  ASSERT_TRUE(sealed);
  std::string damaged(asText(*sealed));
  damaged[damaged.size() / 2] ^= 1;
  std::string newer(asText(*sealed));
  newer[kVersionOffset] = 7;
  writeFile(sources / "good.hshield", asText(*sealed));
  writeFile(sources / "damaged.hshield", damaged);
  writeFile(sources / "newer.hshield", newer);
  writeFile(sources / "short.hshield", "HELION");
  writeFile(sources / "plain.txt", std::string(100, 'p'));
  const struct {
    const char* file;
    const char* password;
    const char* kind;
    std::string message;
    const char* version;  // the reply's "version", or nullptr when it has none
  } cases[] = {
      {"good.hshield", "wrong password", "wrongPassword", msg::kFileDecryptFailed, nullptr},
      {"damaged.hshield", kPassword.data(), "wrongPassword", msg::kFileDecryptFailed, nullptr},
      {"newer.hshield", kPassword.data(), "unsupportedVersion",
       std::string(msg::kFileUnsupportedVersionPrefix) + "7", "7"},
      {"short.hshield", kPassword.data(), "tooSmall", msg::kFileTooSmall, nullptr},
      {"plain.txt", kPassword.data(), "notContainer", msg::kFileBadSignature, nullptr},
  };
  for (const bool noTmpfile : {false, true}) {
    if (noTmpfile) fixtures::setEnv("HSHIELD_TEST_NO_TMPFILE", "1");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (noTmpfile ? " without O_TMPFILE" : ""));
      const std::size_t before = openDescriptors();
      {
        Harness h(downloads);
        const std::string handle = h.choose(sources / c.file);
        const auto reply = h.run("decrypt", handle, c.password);
        EXPECT_EQ(errorKind(reply), c.kind);
        const auto* error = reply.member("error");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->stringMember("message"), c.message);
        const auto* version = error->member("version");
        EXPECT_EQ(version ? version->text : "none", c.version ? c.version : "none");
        EXPECT_EQ(listing(downloads, true), std::vector<std::string>{});
        h.ask(R"({"op":"release","handle":")" + handle + R"("})");
        EXPECT_EQ(openDescriptors(), before);
      }
    }
  }
  fixtures::unsetEnv("HSHIELD_TEST_NO_TMPFILE");
}

TEST_F(FileBridgeTest, WithoutUnnamedFilesResultsStillAppearOnlyWhenSaved) {
  const std::string bytes = pattern(1000);
  writeFile(sources / "f.bin", bytes);
  fixtures::setEnv("HSHIELD_TEST_NO_TMPFILE", "1");
  {
    Harness h(downloads);
    const auto container = resultHandle(h.run("encrypt", h.choose(sources / "f.bin")));
    ASSERT_EQ(h.save(container), "f.bin.hshield");
    const auto restored = h.run("decrypt", h.choose(downloads / "f.bin.hshield"));
    const std::string handle = resultHandle(restored);
    ASSERT_EQ(h.save(handle), "f.bin");
    EXPECT_EQ(readFile(downloads / "f.bin"), bytes);
    h.ask(R"({"op":"release","handle":")" + handle + R"("})");
    h.ask(R"({"op":"release","handle":")" + container + R"("})");
  }
  fixtures::unsetEnv("HSHIELD_TEST_NO_TMPFILE");
  // The hidden names the results had are gone with them.
  EXPECT_EQ(listing(downloads, true), (std::vector<std::string>{"f.bin", "f.bin.hshield"}));
}

TEST_F(FileBridgeTest, ASourceThatChangesFailsWithAReadError) {
  const struct {
    const char* what;
    std::size_t newSize;
  } cases[] = {{"shrinks", 10}, {"grows", 5000}, {"same size", 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(sources / "s.bin", pattern(1000));
    // An older time, so that the rewrite below changes it whatever the clock's step.
    fs::last_write_time(sources / "s.bin",
                        fs::last_write_time(sources / "s.bin") - std::chrono::hours(24 * 365));
    Harness h(downloads);
    const std::string handle = h.choose(sources / "s.bin");
    writeFile(sources / "s.bin", std::string(c.newSize, 'z'));  // the same file, rewritten
    const auto reply = h.run("encrypt", handle);
    EXPECT_EQ(errorKind(reply), "read");
    EXPECT_EQ(listing(downloads, true), std::vector<std::string>{});
  }
}

// A rewrite of the same size that puts the modification time back is a change all the same.
TEST_F(FileBridgeTest, ARewriteThatRestoresTheModificationTimeIsARefusedChange) {
  const fs::path path = sources / "t.bin";
  writeFile(path, pattern(1000));
  Harness h(downloads);
  const std::string handle = h.choose(path);
  ASSERT_FALSE(handle.empty());
  const auto before = fs::last_write_time(path);
  fixtures::letChangeTimePass(pathText(path));
  writeFile(path, std::string(1000, 'z'));
  fs::last_write_time(path, before);
  const auto reply = h.run("encrypt", handle);
  EXPECT_EQ(errorKind(reply), "read");
  EXPECT_EQ(listing(downloads, true), std::vector<std::string>{});
}

// Where the result must have a hidden name, the container is read twice; a change between the
// readings reaches nothing of the hidden file and ends in a read error.
TEST_F(FileBridgeTest, AContainerChangedBetweenItsTwoReadingsGivesNothingOfTheChange) {
#if defined(_WIN32)
  constexpr bool kAlwaysHidden = true;  // Windows has no unnamed files
#else
  constexpr bool kAlwaysHidden = false;
#endif
  if (!kAlwaysHidden && !testSwitchesBuiltIn()) {
    GTEST_SKIP() << "machine-cannot: this build reads no test switches, so the path without "
                    "unnamed files cannot be chosen";
  }
  // Two containers of the same size from the same password: the second replaces the first.
  const std::string first = pattern(3 * 1024 * 1024 + 5);
  std::string second = first;
  second[2 * 1024 * 1024] ^= 0x55;
  writeFile(sources / "a.bin", first);
  writeFile(sources / "b.bin", second);
  std::string containerB;
  {
    Harness h(downloads);
    for (const char* name : {"a.bin", "b.bin"}) {
      ASSERT_EQ(h.save(resultHandle(h.run("encrypt", h.choose(sources / name)))),
                std::string(name) + ".hshield");
    }
  }
  fs::rename(downloads / "a.bin.hshield", sources / "c.hshield");
  containerB = readFile(downloads / "b.bin.hshield");
  fs::remove(downloads / "b.bin.hshield");
  ASSERT_EQ(containerB.size(), fs::file_size(sources / "c.hshield"));

  fixtures::setEnv("HSHIELD_TEST_NO_TMPFILE", "1");
  Harness h(downloads);
  Fd hidden;  // the hidden file the second reading writes to, held to read what it got
  h.betweenPasses = [&] {
    const auto names = listing(downloads, true);
    ASSERT_EQ(names.size(), 1u);
    hidden = openLettingGo(downloads / names[0]);
    // In place: the bridge holds the file open.
    const Fd out = fixtures::openFile(pathText(sources / "c.hshield"), O_WRONLY);
    ASSERT_EQ(fixtures::writeAt(out.get(), containerB.data(), containerB.size(), 0),
              static_cast<long long>(containerB.size()));
  };
  const auto reply = h.run("decrypt", h.choose(sources / "c.hshield"));
  fixtures::unsetEnv("HSHIELD_TEST_NO_TMPFILE");
  EXPECT_EQ(errorKind(reply), "read");
  const auto* error = reply.member("error");
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->stringMember("message").value_or("").find("changed"), std::string::npos);
  ASSERT_TRUE(hidden);
  // Whatever was written is the checked container's plaintext, none of the other one's.
  std::string written(first.size() + 1, '\0');
  const long long n = fixtures::readAt(hidden.get(), written.data(), written.size(), 0);
  ASSERT_GE(n, 0);
  written.resize(static_cast<std::size_t>(n));
  EXPECT_TRUE(written == first.substr(0, written.size())) << written.size() << " bytes written";
  hidden = Fd();  // on Windows a removed file keeps its name while it is open
  EXPECT_EQ(listing(downloads, true), std::vector<std::string>{});
}

// A second choose while the chooser is open shows no second one and gets no file; the first is
// answered as usual, and the chooser can be shown again afterwards.
TEST_F(FileBridgeTest, OneChooserAtATime) {
  writeFile(sources / "one.txt", "one");
  Harness h(downloads);
  h.holdChooser = true;
  std::optional<std::string> first;
  std::optional<std::string> second;
  h.send(R"({"op":"choose"})", first);
  h.send(R"({"op":"choose"})", second);
  EXPECT_EQ(h.choosersShown, 1);
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, R"({"file":null})");
  ASSERT_TRUE(h.heldChooser);
  h.heldChooser(pathText(sources / "one.txt"));
  ASSERT_TRUE(first);
  EXPECT_NE(first->find("\"handle\""), std::string::npos) << *first;
  h.holdChooser = false;
  EXPECT_FALSE(h.choose(sources / "one.txt").empty());
  EXPECT_EQ(h.choosersShown, 2);
}

TEST_F(FileBridgeTest, MissingDownloadsIsMadeAndOneThatCannotBeIsAWriteError) {
  writeFile(sources / "m.txt", "m");
  {
    Harness h(tmp.path() / "new" / "Downloads");
    EXPECT_EQ(h.save(resultHandle(h.run("encrypt", h.choose(sources / "m.txt")))), "m.txt.hshield");
    EXPECT_TRUE(fs::exists(tmp.path() / "new" / "Downloads" / "m.txt.hshield"));
  }
  writeFile(tmp.path() / "afile", "");
  Harness h(tmp.path() / "afile" / "Downloads");
  EXPECT_EQ(errorKind(h.run("encrypt", h.choose(sources / "m.txt"))), "write");
}

// POSIX only: a child process with a file size limit, and a folder's mode bits.
#if !defined(_WIN32)
// Runs `body` in a child process; true when it exited with 0.
bool inChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FileBridgeTest, AFullDiskOrAReadOnlyDownloadsIsAWriteErrorThatLeavesNothing) {
  writeFile(sources / "big.bin", pattern(4 * 1024 * 1024));
  fs::create_directories(downloads);
  // Every file the child writes stops at 1 MiB, as on a full disk.
  EXPECT_TRUE(inChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {1 << 20, 1 << 20};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    Harness h(downloads);
    const auto reply = h.run("encrypt", h.choose(sources / "big.bin"));
    return errorKind(reply) == "write" && listing(downloads).empty() ? 0 : 1;
  }));
  // A folder the user cannot write to; the child gives up root's powers first where it has them.
  fs::permissions(tmp.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(sources, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(sources / "big.bin", fs::perms::owner_read | fs::perms::others_read);
  fs::permissions(downloads, fs::perms::owner_read | fs::perms::owner_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  EXPECT_TRUE(inChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    Harness h(downloads);
    const auto reply = h.run("encrypt", h.choose(sources / "big.bin"));
    return errorKind(reply) == "write" && listing(downloads).empty() ? 0 : 1;
  }));
  fs::permissions(downloads, fs::perms::owner_all);
}
#endif

TEST_F(FileBridgeTest, CancelLeavesNothingAndClosingCancelsEverything) {
  writeFile(sources / "large.bin", pattern(64 * 1024 * 1024));
  const std::size_t before = openDescriptors();
  {
    Harness h(downloads);
    const std::string handle = h.choose(sources / "large.bin");
    std::optional<std::string> reply;
    h.send(R"({"op":"encrypt","job":"c1","file":")" + handle + R"(","password":"pw"})", reply);
    // Midway when the machine lets it be: cancelled as soon as some bytes were read.
    for (;;) {
      const auto progress = h.ask(R"({"op":"progress","job":"c1"})");
      ASSERT_EQ(progress.member("total")->text, std::to_string(64 * 1024 * 1024));
      if (progress.member("done")->text != "0" || !progress.member("running")->boolean) break;
    }
    EXPECT_EQ(h.ask(R"({"op":"cancel","job":"c1"})").members.size(), 0u);
    h.waitFor(reply);
    EXPECT_EQ(*reply, R"({"cancelled":true})");
    EXPECT_FALSE(h.ask(R"({"op":"progress","job":"c1"})").member("running")->boolean);

    // A job still running and a result never saved when the window closes.
    const auto kept = resultHandle(h.run("encrypt", handle, "pw", "c2"));
    EXPECT_FALSE(kept.empty());
    std::optional<std::string> unanswered;
    h.send(R"({"op":"encrypt","job":"c3","file":")" + handle + R"(","password":"pw"})", unanswered);
    h.close();
  }
  EXPECT_EQ(listing(downloads, true), std::vector<std::string>{});
  EXPECT_EQ(openDescriptors(), before);
}

// Whatever the page sends, it cannot make the shell open, read or name a file it was not given.
TEST_F(FileBridgeTest, ForgedRequestsAreRefusedAndDoNothing) {
  writeFile(sources / "x.txt", "x");
  Harness h(downloads);
  const std::string real = h.choose(sources / "x.txt");
  const std::string result = resultHandle(h.run("encrypt", real));
  const std::string path = pathText(sources / "x.txt");
  const std::string requests[] = {
      "",
      "[]",
      R"({"op":"nothing"})",
      R"({"op":7})",
      R"({"op":"hello"})",
      R"({"op":"launchFile","extra":1})",
      R"({"op":"launchFile","op":"launchFile"})",
      R"({"op":"encrypt","job":"j","file":")" + path + R"(","password":"p"})",
      R"({"op":"encrypt","job":"j","file":"../../etc/passwd","password":"p"})",
      R"({"op":"decrypt","job":"j","file":"0123456789abcdef0123456789abcdef","password":"p"})",
      R"({"op":"encrypt","job":"j","file":")" + result + R"(","password":"p"})",
      R"({"op":"encrypt","job":"j/..","file":")" + real + R"(","password":"p"})",
      R"({"op":"encrypt","job":"j","file":")" + real + R"("})",
      R"({"op":"encrypt","job":"j","file":")" + real + R"(","password":5})",
      R"({"op":"save","result":")" + real + R"("})",
      R"({"op":"save","result":"../x.txt"})",
      R"({"op":"release","handle":")" + path + R"("})",
      R"({"op":"progress","job":"never"})",
      R"({"op":"cancel","job":"never"})",
      R"({"op":"matchDrop","name":")" + path + R"(","size":1,"lastModified":0})",
      R"({"op":"matchDrop","name":"x.txt","size":-1,"lastModified":0})",
      R"({"op":"choose","path":")" + path + R"("})",
      R"({"op":"launchFile","file":")" + path + R"("})",
  };
  const std::size_t before = openDescriptors();
  for (const auto& request : requests) {
    const auto reply = h.ask(request);
    const bool refused =
        errorKind(reply) == "badRequest" ||
        // a name is no path: no drop of that name was recorded
        (reply.member("file") && reply.member("file")->kind == json::Value::Kind::kNull);
    EXPECT_TRUE(refused) << request;
  }
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(listing(downloads), std::vector<std::string>{});
}

TEST_F(FileBridgeTest, DropsAndTheLaunchFileGiveHandles) {
  writeFile(sources / "dropped.txt", "dropped");
  writeFile(sources / "launched.hshield", "HELIONSHIELD and more");
  const long long ms = modifiedMs(sources / "dropped.txt");
  Harness h(downloads);
  // Not recorded yet: no handle.
  const std::string query = R"({"op":"matchDrop","name":"dropped.txt","size":7,"lastModified":)" +
                            std::to_string(ms) + "}";
  EXPECT_EQ(h.ask(query).member("file")->kind, json::Value::Kind::kNull);
  // A drag the page's own script started names any file it likes: it is no drop of the user's.
  h.drop({pathText(sources / "dropped.txt")}, DropOrigin::kThisProcess);
  EXPECT_EQ(h.ask(query).member("file")->kind, json::Value::Kind::kNull);
  h.drop({pathText(sources / "dropped.txt"), pathText(sources / "missing.txt")});
  const auto matched = h.ask(query);
  ASSERT_EQ(matched.member("file")->kind, json::Value::Kind::kObject);
  EXPECT_EQ(matched.member("file")->stringMember("type"), "text/plain");
  EXPECT_FALSE(matched.member("file")->member("container")->boolean);
  // The handle reads the dropped file.
  const auto sealed =
      h.run("encrypt", std::string(*matched.member("file")->stringMember("handle")));
  EXPECT_EQ(h.save(resultHandle(sealed)), "dropped.txt.hshield");

  h.launchFile = pathText(sources / "launched.hshield");
  const auto launched = h.ask(R"({"op":"launchFile"})");
  ASSERT_EQ(launched.member("file")->kind, json::Value::Kind::kObject);
  EXPECT_EQ(launched.member("file")->stringMember("name"), "launched.hshield");
  EXPECT_TRUE(launched.member("file")->member("container")->boolean);
  EXPECT_EQ(h.ask(R"({"op":"launchFile"})").member("file")->kind, json::Value::Kind::kNull);
}

// A file of `size` bytes that takes no room: long enough that a job reading it to the end could
// not pass unnoticed.
void writeSparse(const fs::path& p, std::uint64_t size) {
  const Fd fd = fixtures::openFile(pathText(p), O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_TRUE(fd);
#if defined(_WIN32)
  // The end moved without writing (the C runtime's _chsize would write the zeros).
  const HANDLE h = windows::handleOf(fd.get());
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  ASSERT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h));
#else
  ASSERT_EQ(ftruncate(fd.get(), static_cast<off_t>(size)), 0);
#endif
}

std::string jobRequest(std::string_view op, std::string_view job, const std::string& handle) {
  return R"({"op":")" + std::string(op) + R"(","job":")" + std::string(job) + R"(","file":")" +
         handle + R"(","password":"pw"})";
}

std::uint64_t doneOf(Harness& h, std::string_view job) {
  const auto progress = h.ask(R"({"op":"progress","job":")" + std::string(job) + R"("})");
  return std::stoull(progress.member("done")->text);
}

// Until its end is handled on the UI thread a job counts as running, so these need no timing.
TEST_F(FileBridgeTest, AJobIdInUseIsBusyUntilItsJobHasEnded) {
  writeFile(sources / "a.txt", "a");
  Harness h(downloads);
  const std::string file = h.choose(sources / "a.txt");
  std::optional<std::string> first;
  h.send(jobRequest("encrypt", "same", file), first);
  EXPECT_EQ(errorKind(h.ask(jobRequest("decrypt", "same", file))), "busy");
  h.waitFor(first);
  EXPECT_FALSE(resultHandle(*json::parse(*first)).empty()) << *first;
  // Ended: the id may be used again.
  EXPECT_FALSE(resultHandle(h.run("encrypt", file, "pw", "same")).empty());
}

TEST_F(FileBridgeTest, ReleasingAFileCancelsItsJobsAndTheyStopReading) {
  constexpr std::uint64_t kSize = 8ull << 30;
  writeSparse(sources / "large.bin", kSize);
  Harness h(downloads);
  for (const bool release : {false, true}) {
    const std::string file = h.choose(sources / "large.bin");
    std::optional<std::string> reply;
    h.send(jobRequest("encrypt", "big", file), reply);
    while (doneOf(h, "big") == 0 && !h.posted()) {
    }
    if (release) {
      EXPECT_EQ(h.ask(R"({"op":"release","handle":")" + file + R"("})").members.size(), 0u);
    } else {
      EXPECT_EQ(h.ask(R"({"op":"cancel","job":"big"})").members.size(), 0u);
    }
    h.waitFor(reply);
    EXPECT_EQ(*reply, R"({"cancelled":true})") << release;
    // The reader stopped at the cancel, far from the end (bytes, not time: a chunk or a few).
    EXPECT_LT(doneOf(h, "big"), kSize / 2) << release;
  }
  EXPECT_EQ(listing(downloads, true), std::vector<std::string>{});
}

// A job that ended before the cancel came is not reported as stopped by it: its error stands; a
// result the page no longer waits for is dropped rather than held.
TEST_F(FileBridgeTest, ACancelAfterTheJobEndedKeepsItsErrorAndDropsItsResult) {
  writeFile(sources / "plain.txt", "not a container");
  Harness h(downloads);
  const std::string file = h.choose(sources / "plain.txt");
  const struct {
    std::string_view op;
    std::string reply;
  } cases[] = {
      {"decrypt", "tooSmall"},
      {"encrypt", "cancelled"},
  };
  for (const auto& c : cases) {
    std::optional<std::string> reply;
    h.send(jobRequest(c.op, "late", file), reply);
    h.waitForPosted();
    EXPECT_EQ(h.ask(R"({"op":"cancel","job":"late"})").members.size(), 0u);
    h.waitFor(reply);
    const auto got = *json::parse(*reply);
    EXPECT_EQ(got.member("cancelled") ? "cancelled" : errorKind(got), c.reply) << *reply;
  }
  EXPECT_EQ(listing(downloads, true), std::vector<std::string>{});
}

TEST_F(FileBridgeTest, FilesJobsAndResultsAreCappedWithABusyAnswerThatDoesNothing) {
  writeFile(sources / "a.txt", "a");
  const std::string matchA = R"({"op":"matchDrop","name":"a.txt","size":1,"lastModified":)" +
                             std::to_string(modifiedMs(sources / "a.txt")) + "}";
  Harness h(downloads);
  h.drop({pathText(sources / "a.txt")});
  h.launchFile = pathText(sources / "a.txt");

  std::vector<std::string> files;
  for (std::size_t i = 0; i < kMaxFileHandles; ++i) files.push_back(h.choose(sources / "a.txt"));
  ASSERT_FALSE(files.back().empty());
  const int shown = h.choosersShown;
  const std::size_t descriptors = openDescriptors();
  for (const std::string request :
       {R"({"op":"choose"})", matchA.c_str(), R"({"op":"launchFile"})"}) {
    EXPECT_EQ(errorKind(h.ask(request)), "busy") << request;
  }
  EXPECT_EQ(h.choosersShown, shown);  // no chooser, nothing opened
  EXPECT_EQ(openDescriptors(), descriptors);
  EXPECT_TRUE(h.launchFile.has_value());  // still there for when a file is released
  h.ask(R"({"op":"release","handle":")" + files.back() + R"("})");
  files.back() = h.choose(sources / "a.txt");
  EXPECT_FALSE(files.back().empty());

  // Running jobs: the fifth waits for one of four to end.
  std::optional<std::string> running[kMaxRunningJobs];
  for (std::size_t i = 0; i < kMaxRunningJobs; ++i) {
    h.send(jobRequest("encrypt", "r" + std::to_string(i), files[i]), running[i]);
  }
  EXPECT_EQ(errorKind(h.ask(jobRequest("encrypt", "extra", files[9]))), "busy");
  for (auto& reply : running) h.waitFor(reply);

  // Results: running jobs count against the cap as the results they will be.
  std::vector<std::string> results;
  for (auto& reply : running) results.push_back(resultHandle(*json::parse(*reply)));
  while (results.size() < kMaxResultHandles - 2) {
    results.push_back(resultHandle(h.run("encrypt", files[0])));
  }
  std::optional<std::string> last[2];
  h.send(jobRequest("encrypt", "x", files[1]), last[0]);
  h.send(jobRequest("encrypt", "y", files[2]), last[1]);
  EXPECT_EQ(errorKind(h.ask(jobRequest("encrypt", "z", files[3]))), "busy");
  for (auto& reply : last) {
    h.waitFor(reply);
    results.push_back(resultHandle(*json::parse(*reply)));
  }
  EXPECT_EQ(errorKind(h.run("encrypt", files[0])), "busy");
  EXPECT_EQ(h.ask(R"({"op":"release","handle":")" + results[0] + R"("})").members.size(), 0u);
  EXPECT_FALSE(resultHandle(h.run("encrypt", files[0])).empty());
  for (const auto& r : results) EXPECT_FALSE(r.empty());
  EXPECT_EQ(listing(downloads), std::vector<std::string>{});
}

TEST_F(FileBridgeTest, AThreadThatCannotBeMadeIsABusyAnswerThatLeavesNothing) {
  writeFile(sources / "a.txt", "a");
  Harness h(downloads);
  const std::string file = h.choose(sources / "a.txt");
  h.failThreads = true;
  const auto refused = h.run("encrypt", file, "pw", "t");
  EXPECT_EQ(errorKind(refused), "busy");
  EXPECT_EQ(errorKind(h.ask(R"({"op":"progress","job":"t"})")), "badRequest");  // no record
  h.failThreads = false;
  EXPECT_FALSE(resultHandle(h.run("encrypt", file, "pw", "t")).empty());
  EXPECT_EQ(listing(downloads), std::vector<std::string>{});
}

// Holding a file the user gave keeps the user from nothing: it can still be renamed and deleted
// (Windows refuses both to a file opened without sharing them).
TEST_F(FileBridgeTest, AHeldFileCanStillBeRenamedAndDeleted) {
  writeFile(sources / "held.txt", "held");
  Harness h(downloads);
  const std::string handle = h.choose(sources / "held.txt");
  ASSERT_FALSE(handle.empty());
  std::error_code ec;
  fs::rename(sources / "held.txt", sources / "moved.txt", ec);
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_TRUE(fs::remove(sources / "moved.txt", ec)) << ec.message();
  // Windows removes the name once the last holder lets go.
  EXPECT_EQ(h.ask(R"({"op":"release","handle":")" + handle + R"("})").members.size(), 0u);
  EXPECT_EQ(listing(sources, true), std::vector<std::string>{});
}

// Only regular files are held; opening the others must not wait (a FIFO with no writer would).
TEST_F(FileBridgeTest, FifosFoldersAndDevicesGiveNoFileAtOnce) {
#if defined(_WIN32)
  const fs::path others[] = {sources, fs::path("NUL"), fs::path("\\\\.\\NUL")};
#else
  ASSERT_EQ(mkfifo((sources / "fifo").c_str(), 0600), 0);
  const fs::path others[] = {sources / "fifo", sources, fs::path("/dev/zero")};
#endif
  Harness h(downloads);
  for (const fs::path& path : others) {
    h.chooserAnswer = pathText(path);
    EXPECT_EQ(h.ask(R"({"op":"choose"})").member("file")->kind, json::Value::Kind::kNull) << path;
  }
}

#if defined(_WIN32)
// Names are UTF-16 there and reach the bridge as UTF-8: a file and a Downloads folder named
// outside ASCII (and outside any ANSI code page) are found, named and saved into as they are.
TEST_F(FileBridgeTest, NamesOutsideAsciiKeepTheirCharacters) {
  const std::string name = "caf\u00e9 \u2603 \u4e2d.txt";
  writeFile(pathFrom(pathText(sources) + "/" + name), "x");
  const fs::path folder = pathFrom(pathText(tmp.path()) + "/Jos\u00e9 \u2603");
  Harness h(folder);
  h.chooserAnswer = pathText(sources) + "\\" + name;
  const auto chosen = h.ask(R"({"op":"choose"})");
  ASSERT_EQ(chosen.member("file")->kind, json::Value::Kind::kObject);
  EXPECT_EQ(chosen.member("file")->stringMember("name"), name);
  const auto sealed = h.run("encrypt", std::string(*chosen.member("file")->stringMember("handle")));
  EXPECT_EQ(h.save(resultHandle(sealed)), name + ".hshield");
  EXPECT_EQ(listing(folder), std::vector<std::string>{name + ".hshield"});
}
#else
TEST_F(FileBridgeTest, NamesThatAreNotUtf8ComeWithReplacementCharacters) {
  writeFile(sources / "caf\xE9 \xFF.txt", "x");
  Harness h(downloads);
  h.chooserAnswer = pathText(sources / "caf\xE9 \xFF.txt");
  const auto chosen = h.ask(R"({"op":"choose"})");
  ASSERT_EQ(chosen.member("file")->kind, json::Value::Kind::kObject);
  EXPECT_EQ(chosen.member("file")->stringMember("name"), "caf\uFFFD \uFFFD.txt");
  const auto sealed = h.run("encrypt", std::string(*chosen.member("file")->stringMember("handle")));
  EXPECT_EQ(sealed.member("result")->stringMember("name"), "caf\uFFFD \uFFFD.txt.hshield");
}
#endif

// The limit (64 KiB, as the page is told) is checked before a byte is read: a longer text is
// refused whatever it holds.
TEST(Request, TextsOverTheLimitAreRefusedUnread) {
  constexpr std::size_t kLimit = 64 * 1024;
  const auto padded = [](std::string text, std::size_t size) {
    text.insert(1, size - text.size(), ' ');
    return text;
  };
  const struct {
    std::string text;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {padded(R"({"op":"launchFile"})", kLimit), ""},
      {padded(R"({"op":"launchFile"})", kLimit + 1), "request too long"},
      {std::string(kLimit + 1, '['), "request too long"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseRequest(c.text);
    EXPECT_EQ(parsed ? "" : parsed.error(), c.refusal) << c.text.size();
  }
}

// Requests are flat: a member's value is a string or a number, never anything to build a tree of.
TEST(Request, OnlyFlatObjectsOfTheOpsMembersAreRead) {
  const std::string file(32, 'a');
  const std::string refused[] = {
      R"({"op":"launchFile","x":[]})",
      R"({"op":"launchFile","x":{}})",
      R"({"op":["launchFile"]})",
      R"({"op":"launchFile","job":null})",
      R"({"op":"launchFile","job":true})",
      R"({"op":"launchFile"}{})",
      R"({"op":"launchFile",})",
      R"({"op":"hello"})",
      R"({"op":"progress","job":"a","job":"a"})",
      R"({"op":"progress","job":1})",
      R"({"op":"matchDrop","name":"a","size":1.5,"lastModified":0})",
      R"({"op":"matchDrop","name":"a","size":01,"lastModified":0})",
      R"({"op":"encrypt","job":"j","file":")" + file + R"(","password":"\x"})",
      "{\"op\":\"encrypt\",\"job\":\"j\",\"file\":\"" + file + "\",\"password\":\"\xFF\"}",
      "[" + std::string(100000, '[') + "]",
  };
  for (const auto& text : refused) {
    EXPECT_FALSE(parseRequest(text)) << text.substr(0, 80);
  }

  const auto parsed = parseRequest(R"( {"password":"a\u00e9\ud83d\ude00\ud800\"","op":"decrypt",)"
                                   R"("file":")" +
                                   file + R"(","job":"j-1"} )");
  ASSERT_TRUE(parsed) << parsed.error();
  const Request& r = *parsed;
  EXPECT_EQ(r.op, Op::kDecrypt);
  EXPECT_EQ(asText(r.password), "a\u00e9\U0001F600\uFFFD\"");
  EXPECT_EQ(r.handle, file);
  EXPECT_EQ(r.job, "j-1");
  const auto drop =
      parseRequest(R"({"op":"matchDrop","name":"a b","size":7,"lastModified":-1.5e3})");
  ASSERT_TRUE(drop) << drop.error();
  EXPECT_EQ(drop->size, 7u);
  EXPECT_EQ(drop->lastModified, -1500.0);
}

// The page names what its chooser is for from a closed set; anything else shows no chooser.
TEST_F(FileBridgeTest, TheChooserIsShownForTheKindThePageNames) {
  const struct {
    const char* request;
    std::optional<ChooserKind> shown;
  } cases[] = {
      {R"({"op":"choose"})", ChooserKind::kAnyFile},
      {R"({"op":"choose","accept":"image"})", ChooserKind::kImage},
      {R"({"op":"choose","accept":"container"})", ChooserKind::kContainer},
      {R"({"op":"choose","accept":"text"})", std::nullopt},
      {R"({"op":"choose","accept":"image/*"})", std::nullopt},
      {R"({"op":"choose","accept":"*.hshield"})", std::nullopt},
      {R"({"op":"choose","accept":""})", std::nullopt},
      {R"({"op":"choose","accept":1})", std::nullopt},
      {R"({"op":"choose","accept":null})", std::nullopt},
      {R"({"op":"launchFile","accept":"image"})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    Harness h(downloads);
    h.chooserKind = ChooserKind::kText;  // shown by no request
    const auto reply = h.ask(c.request);
    if (c.shown) {
      EXPECT_EQ(h.choosersShown, 1);
      EXPECT_EQ(h.chooserKind, *c.shown);
    } else {
      EXPECT_EQ(h.choosersShown, 0);
      EXPECT_EQ(errorKind(reply), "badRequest");
    }
  }
}

TEST(Chooser, TitlesAndFiltersReadInTheDocumentsLanguage) {
  const struct {
    ChooserKind kind;
    const char* language;
    const char* title;
    const char* filter;
    const char* all;
  } cases[] = {
      {ChooserKind::kImage, "en", "Choose a file to encrypt", "Images", "All files"},
      {ChooserKind::kContainer, "en", "Choose a container to decrypt", "Containers (.hshield)",
       "All files"},
      {ChooserKind::kText, "en-GB", "Choose a text file to import", "Text files", "All files"},
      {ChooserKind::kAnyFile, "", "Choose a file", "", "All files"},
      {ChooserKind::kImage, "es", "Elige un archivo a cifrar", "Imágenes", "Todos los archivos"},
      {ChooserKind::kContainer, "ES", "Elige un contenedor a descifrar", "Contenedores (.hshield)",
       "Todos los archivos"},
      {ChooserKind::kText, "es-MX", "Elige un archivo de texto a importar", "Archivos de texto",
       "Todos los archivos"},
      {ChooserKind::kImage, "est", "Choose a file to encrypt", "Images", "All files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " / " + c.language);
    const auto t = chooserTexts(c.kind, c.language);
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.filterName, c.filter);
    EXPECT_EQ(t.allFiles, c.all);
  }
}

TEST(DropMatch, TheLatestFittingRecentDrop) {
  const auto t0 = Clock::now();
  using std::chrono::seconds;
  const std::vector<RecordedDrop> drops = {
      {"/a/report.pdf", 100, 5000, t0}, {"/b/report.pdf", 100, 5000, t0 + seconds(1)},
      {"/c/other.txt", 7, 9000, t0},    {"/d/old.txt", 1, 0, t0 - seconds(120)},
      {"C:\\e\\win.txt", 3, 0, t0},
  };
#if defined(_WIN32)
  const std::optional<std::string> backslashed = "C:\\e\\win.txt";  // a folder's separator
#else
  const std::optional<std::string> backslashed;  // a backslash is part of a name on POSIX
#endif
  const struct {
    DropQuery query;
    Clock::time_point now;
    std::optional<std::string> path;
  } cases[] = {
      {{"report.pdf", 100, 5000}, t0 + seconds(2), "/b/report.pdf"},  // the latest wins
      {{"report.pdf", 100, 5999}, t0 + seconds(2), "/b/report.pdf"},  // within a second
      {{"report.pdf", 100, 6001}, t0 + seconds(2), std::nullopt},
      {{"report.pdf", 101, 5000}, t0 + seconds(2), std::nullopt},
      {{"Report.pdf", 100, 5000}, t0 + seconds(2), std::nullopt},
      {{"/b/report.pdf", 100, 5000}, t0 + seconds(2), std::nullopt},  // names, not paths
      {{"other.txt", 7, 9000}, t0 + seconds(59), "/c/other.txt"},
      {{"other.txt", 7, 9000}, t0 + seconds(61), std::nullopt},  // too old
      {{"old.txt", 1, 0}, t0, std::nullopt},
      {{"win.txt", 3, 0}, t0, backslashed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matchDrop(drops, c.query, c.now), c.path) << c.query.name;
  }
}

}  // namespace
}  // namespace hshield::bridge
