// The container: streaming round trips at chunk boundaries, byte equality with sealing the inner
// record in one piece, and damage of every kind failing with the right message.
#include "engine/container.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <system_error>
#include <thread>

#include "engine/aead.h"
#include "engine/kdf.h"
#include "engine/messages.h"

namespace hshield {
namespace {

constexpr std::string_view kPassword = "correct horse 7!";

Header fixedHeader() {
  Header h;
  std::fill(h.salt.begin(), h.salt.end(), 0x11);
  std::fill(h.iv.begin(), h.iv.end(), 0x22);
  return h;
}

Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
  return b;
}

// Hands out data in small pieces of varying size, as pipes do.
class TricklingReader final : public Reader {
 public:
  explicit TricklingReader(ByteView data) : data_(data) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override {
    const std::size_t n = std::min({buf.size(), data_.size(), 1 + (calls_++ * 7919) % 70000});
    std::copy_n(data_.begin(), n, buf.begin());
    data_ = data_.subspan(n);
    return n;
  }

 private:
  ByteView data_;
  std::size_t calls_ = 0;
};

// Trickling pieces through read(), or a whole view lent per chunk (SpanReader lends).
enum class Source { kRead, kLent };

Bytes sealStreaming(const FileInfo& info, ByteView contents, Source source = Source::kRead) {
  Bytes out;
  TricklingReader trickling(contents);
  SpanReader lending(contents);
  Reader& reader = source == Source::kRead ? static_cast<Reader&>(trickling) : lending;
  BufferWriter<Bytes> writer(out);
  auto r = encryptFileStreamWith(info, reader, writer, kPassword, fixedHeader());
  EXPECT_TRUE(r.ok()) << r.error();
  return out;
}

// The container as the format describes it: the whole inner record sealed in one piece.
Bytes sealInOnePiece(const FileInfo& info, ByteView contents) {
  const std::string meta = writeMetadata(info.name, info.type);
  Bytes record = {0, 0, static_cast<std::uint8_t>(meta.size() >> 8),
                  static_cast<std::uint8_t>(meta.size())};
  record.insert(record.end(), meta.begin(), meta.end());
  record.insert(record.end(), contents.begin(), contents.end());
  const Header h = fixedHeader();
  auto key = deriveKey(kPassword, h.salt);
  auto body = gcmSeal(*key, h.iv, record);
  Bytes out(kSignature.begin(), kSignature.end());
  out.push_back(1);
  out.insert(out.end(), h.salt.begin(), h.salt.end());
  out.insert(out.end(), h.iv.begin(), h.iv.end());
  out.insert(out.end(), body->begin(), body->end());
  return out;
}

TEST(Container, StreamingGivesTheOnePieceBytesAndRoundTrips) {
  const FileInfo info{"r\xC3\xA9sum\xC3\xA9 \"1\"\\\t.pdf", ""};
  // The second group puts the end of the body (record and tag) just before, at and after a
  // chunk boundary, so that the tag arrives whole, split or alone in the last read.
  const std::size_t record = 4 + writeMetadata(info.name, info.type).size() + kTagSize;
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, kChunkSize - 1, kChunkSize, kChunkSize + 17,
        3 * kChunkSize + 5, kChunkSize - record - 1, kChunkSize - record, kChunkSize - record + 8,
        kChunkSize - record + 16, kChunkSize - record + 17}) {
    for (const Source source : {Source::kRead, Source::kLent}) {
      SCOPED_TRACE(testing::Message() << size << (source == Source::kRead ? " read" : " lent"));
      const Bytes contents = pattern(size);
      const Bytes container = sealStreaming(info, contents, source);
      EXPECT_EQ(container, sealInOnePiece(info, contents));
      EXPECT_EQ(container.size(), 61 + writeMetadata(info.name, info.type).size() + size);

      SecureBytes restored;
      TricklingReader trickling(container);
      SpanReader lending(container);
      Reader& reader = source == Source::kRead ? static_cast<Reader&>(trickling) : lending;
      BufferWriter<SecureBytes> writer(restored);
      auto got = decryptFileStream(reader, kPassword, writer);
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(got->name, info.name);
      EXPECT_EQ(got->type, kDefaultType);
      EXPECT_TRUE(std::equal(restored.begin(), restored.end(), contents.begin(), contents.end()));
    }
  }
}

// Fails once more than `limit` bytes have gone through, like a full disk or a failing drive.
class FailingEnd final : public Reader, public Writer {
 public:
  FailingEnd(ByteView data, std::size_t limit) : data_(data), limit_(limit) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override {
    const std::size_t n = std::min(buf.size(), data_.size());
    if ((passed_ += n) > limit_) return Error{"read failed"};
    std::copy_n(data_.begin(), n, buf.begin());
    data_ = data_.subspan(n);
    return n;
  }
  Result<void> write(ByteView data) override {
    if ((passed_ += data.size()) > limit_) return Error{"disk full"};
    return {};
  }

 private:
  ByteView data_;
  std::size_t limit_;
  std::size_t passed_ = 0;
};

TEST(Container, ReadAndWriteErrorsMidwayEndTheStream) {
  const FileInfo info{"big.bin", ""};
  const Bytes contents = pattern(4 * kChunkSize + 100);
  const Bytes container = sealStreaming(info, contents);
  for (const std::size_t limit :
       {std::size_t{10}, kChunkSize, 2 * kChunkSize + 3, 4 * kChunkSize + 50}) {
    SCOPED_TRACE(limit);
    {
      FailingEnd source(contents, limit);
      Bytes sink;
      BufferWriter<Bytes> out(sink);
      const auto r = encryptFileStream(info, source, out, kPassword);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), "read failed");
    }
    {
      SpanReader source(contents);
      FailingEnd sink({}, limit);
      const auto r = encryptFileStream(info, source, sink, kPassword);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), "disk full");
    }
    {
      FailingEnd source(container, limit);
      SecureBytes restored;
      BufferWriter<SecureBytes> out(restored);
      const auto r = decryptFileStream(source, kPassword, out);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), "read failed");
    }
    {
      SpanReader source(container);
      FailingEnd sink({}, limit);
      const auto r = decryptFileStream(source, kPassword, sink);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), "disk full");
    }
  }
}

#if !defined(_WIN32)
// Without a second thread (a process limit reached) the chunk loops do their reading and
// writing themselves. A child process gets a limit it has already reached, checks that no
// thread can be made indeed, and runs a round trip over several chunks. POSIX only: it needs
// fork() and a per-user process limit, which Windows has no equivalent of.
TEST(Container, RoundTripsWhenNoThreadCanBeMade) {
  enum Exit { kRoundTripped = 0, kThreadStillMade = 2, kFailed = 3 };
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The limit does not bind the superuser: run as nobody.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kFailed);
    // This process alone is at (or above) one process for its user.
    const rlimit limit{1, 1};
    if (setrlimit(RLIMIT_NPROC, &limit) != 0) _exit(kFailed);
    try {
      std::thread([] {}).join();
      _exit(kThreadStillMade);
    } catch (const std::system_error&) {
    }
    const FileInfo info{"limited.bin", ""};
    const Bytes contents = pattern(3 * kChunkSize + 5);
    Bytes container;
    SpanReader source(contents);
    BufferWriter<Bytes> sealed(container);
    if (!encryptFileStreamWith(info, source, sealed, kPassword, fixedHeader()).ok()) {
      _exit(kFailed);
    }
    SecureBytes restored;
    SpanReader reader(container);
    BufferWriter<SecureBytes> writer(restored);
    const auto got = decryptFileStream(reader, kPassword, writer);
    const bool same =
        got.ok() && got->name == info.name &&
        std::equal(restored.begin(), restored.end(), contents.begin(), contents.end());
    // _exit: no exit-time work (a leak checker would want a thread of its own).
    _exit(same && container == sealInOnePiece(info, contents) ? kRoundTripped : kFailed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == kThreadStillMade) {
    GTEST_SKIP() << "machine-cannot: the process limit does not stop threads";
  }
  EXPECT_EQ(WEXITSTATUS(status), kRoundTripped);
}
#endif

TEST(Container, SealingTwiceDiffersFromByteThirteen) {
  auto a = encryptFile({"a.txt", "text/plain"}, asBytes("same"), kPassword);
  auto b = encryptFile({"a.txt", "text/plain"}, asBytes("same"), kPassword);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_TRUE(std::equal(a->begin(), a->begin() + 13, b->begin()));
  EXPECT_FALSE(std::equal(a->begin() + 13, a->begin() + 29, b->begin() + 13));
  EXPECT_FALSE(std::equal(a->begin() + 29, a->begin() + 41, b->begin() + 29));
}

TEST(Container, EveryFlippedByteFails) {
  const Bytes good = sealStreaming({"f.bin", "application/x-test"}, pattern(40));
  for (std::size_t i = 0; i < good.size(); ++i) {
    Bytes bad = good;
    bad[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
    const auto got = decryptFile(bad, kPassword);
    ASSERT_FALSE(got.ok()) << "byte " << i;
    const std::string expected =
        i < 12    ? msg::kFileBadSignature
        : i == 12 ? std::string(msg::kFileUnsupportedVersionPrefix) + std::to_string(bad[12])
                  : msg::kFileDecryptFailed;
    const ErrorKind kind = i < 12    ? ErrorKind::kNotContainer
                           : i == 12 ? ErrorKind::kUnsupportedVersion
                                     : ErrorKind::kWrongPassword;
    EXPECT_EQ(got.error(), expected) << "byte " << i;
    EXPECT_EQ(got.failure().kind, kind) << "byte " << i;
    EXPECT_EQ(got.failure().version, i == 12 ? bad[12] : 0u) << "byte " << i;
  }
}

TEST(Container, EveryTruncationAndAnExtensionFail) {
  const Bytes good = sealStreaming({"f.bin", ""}, pattern(24));
  for (std::size_t len = 0; len < good.size(); ++len) {
    const auto got = decryptFile(ByteView(good).first(len), kPassword);
    ASSERT_FALSE(got.ok()) << "length " << len;
    EXPECT_EQ(got.error(), len < kHeaderSize ? msg::kFileTooSmall : msg::kFileDecryptFailed)
        << "length " << len;
    EXPECT_EQ(got.failure().kind,
              len < kHeaderSize ? ErrorKind::kTooSmall : ErrorKind::kWrongPassword)
        << "length " << len;
  }
  Bytes longer = good;
  longer.push_back(0);
  for (const auto& got : {decryptFile(longer, kPassword), decryptFile(good, "wrong")}) {
    EXPECT_EQ(got.error(), msg::kFileDecryptFailed);
    EXPECT_EQ(got.failure().kind, ErrorKind::kWrongPassword);
  }
}

// Inner records no encryptFile writes, sealed with the right password.
Bytes sealRecord(const Bytes& record) {
  const Header h = fixedHeader();
  auto key = deriveKey(kPassword, h.salt);
  auto body = gcmSeal(*key, h.iv, record);
  Bytes out(kSignature.begin(), kSignature.end());
  out.push_back(1);
  out.insert(out.end(), h.salt.begin(), h.salt.end());
  out.insert(out.end(), h.iv.begin(), h.iv.end());
  out.insert(out.end(), body->begin(), body->end());
  return out;
}

Bytes record(std::string_view meta, std::uint32_t n, std::string_view contents = "") {
  Bytes r = {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
             static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
  r.insert(r.end(), meta.begin(), meta.end());
  r.insert(r.end(), contents.begin(), contents.end());
  return r;
}

Bytes record(std::string_view meta) {
  return record(meta, static_cast<std::uint32_t>(meta.size()), "data");
}

TEST(Container, InnerRecordsThatCannotBeRead) {
  const Bytes cases[] = {
      {},
      {0, 0, 0},
      record("{}", 3),  // metadata longer than the record
      record("null"),
      record("[]"),
      record("\"name\""),
      record("{\"name\":\"a\"}"),             // no type
      record("{\"name\":1,\"type\":\"t\"}"),  // name not a string
      record("{\"name\":\"a\",\"type\":null}"),
      record("{\"name\":\"a\",\"type\":\"t\""),  // cut short
      record("", kMaxMetadata + 1),
  };
  for (const Bytes& r : cases) {
    SCOPED_TRACE(::testing::PrintToString(r));
    const auto got = decryptFile(sealRecord(r), kPassword);
    EXPECT_EQ(got.error(), msg::kFileDecryptFailed);
    EXPECT_EQ(got.failure().kind, ErrorKind::kWrongPassword);
  }
}

TEST(Container, MetadataIsDecodedLikeThePageDecodesIt) {
  // A byte-order mark, a lone surrogate escape and an ill-formed byte in the name.
  auto got = decryptFile(
      sealRecord(record("\xEF\xBB\xBF{\"type\":\"t\",\"name\":\"a\\udc00b\xFF\"}")), kPassword);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->info.name,
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(got->info.type, "t");
  EXPECT_EQ(std::string(got->contents.begin(), got->contents.end()), "data");
}

}  // namespace
}  // namespace hshield
