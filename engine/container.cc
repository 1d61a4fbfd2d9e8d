#include "engine/container.h"

#include <algorithm>
#include <vector>

#include "engine/aead.h"
#include "engine/json.h"
#include "engine/kdf.h"
#include "engine/messages.h"
#include "engine/overlap.h"
#include "engine/utf8.h"

namespace hshield {
namespace {

void appendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0x0F];
          out += kHex[c & 0x0F];
        } else {
          out += c;  // "/", U+007F and everything beyond ASCII stay as they are
        }
    }
  }
  out += '"';
}

Error openFailure() { return fail(msg::kFileDecryptFailed); }

// Takes the decrypted inner record as it arrives: the length, the metadata, then the contents,
// which go straight to the writer.
class RecordSink {
 public:
  explicit RecordSink(Writer& contents) : contents_(contents) {}

  Result<void> take(ByteView data) {
    while (!data.empty()) {
      if (lengthBytes_ < 4) {
        metaLength_ = (metaLength_ << 8) | data.front();
        data = data.subspan(1);
        if (++lengthBytes_ == 4 && metaLength_ > kMaxMetadata) return openFailure();
        continue;
      }
      if (metadata_.size() < metaLength_) {
        const std::size_t n = std::min<std::size_t>(metaLength_ - metadata_.size(), data.size());
        metadata_.insert(metadata_.end(), data.begin(), data.begin() + static_cast<long>(n));
        data = data.subspan(n);
        continue;
      }
      return contents_.write(data);
    }
    return {};
  }

  Result<FileInfo> finish() const {
    if (lengthBytes_ < 4 || metadata_.size() < metaLength_) return openFailure();
    return readMetadata(metadata_);
  }

 private:
  Writer& contents_;
  std::uint32_t lengthBytes_ = 0;
  std::uint64_t metaLength_ = 0;
  SecureBytes metadata_;
};

// The chunk loops. Two buffers take turns: while the cipher works in place on one, the second
// thread writes out the other's previous chunk and reads the next chunk into it. A short read
// marks the end of the source (readFull() only returns less than asked for there).

Result<void> sealChunks(GcmStream& gcm, Reader& contents, Writer& out) {
  SecureBytes cur(kChunkSize);
  SecureBytes spare;
  auto got = readFull(contents, cur);
  if (!got) return std::move(got).takeError();
  std::size_t n = *got;
  std::size_t pending = 0;  // sealed bytes in `spare`, not yet written
  std::size_t next = 0;
  Overlap io;
  for (;;) {
    const bool more = n == kChunkSize;
    if (more && spare.empty()) spare.resize(kChunkSize);
    if (pending > 0 || more) {
      io.start([&, pending, more]() -> Result<void> {
        if (auto r = out.write(ByteView(spare).first(pending)); !r) return r;
        if (!more) return {};
        auto r = readFull(contents, spare);
        if (!r) return std::move(r).takeError();
        next = *r;
        return {};
      });
    }
    auto sealed = gcm.update(ByteView(cur).first(n), cur.data());
    if (auto r = io.wait(); !r) return r;
    if (!sealed) return sealed;
    if (!more) return out.write(ByteView(cur).first(n));
    pending = n;
    std::swap(cur, spare);
    n = next;
  }
}

// The last 16 bytes of the source are the tag, so each chunk's last 16 bytes wait at the front
// of the next buffer until it is known whether more follows. Returns the tag.
Result<Tag> openChunks(GcmStream& gcm, Reader& in, RecordSink& sink) {
  SecureBytes cur(kTagSize + kChunkSize);
  SecureBytes spare;
  auto got = readFull(in, std::span<std::uint8_t>(cur).first(kChunkSize));
  if (!got) return std::move(got).takeError();
  std::size_t n = *got;
  std::size_t held = 0;     // bytes of the previous chunk at the front of `cur`
  std::size_t pending = 0;  // plaintext in `spare`, not yet passed on
  std::size_t next = 0;
  Overlap io;
  for (;;) {
    const bool more = n == kChunkSize;
    if (more && spare.empty()) spare.resize(kTagSize + kChunkSize);
    if (pending > 0 || more) {
      io.start([&, pending, more]() -> Result<void> {
        if (auto r = sink.take(ByteView(spare).first(pending)); !r) return r;
        if (!more) return {};
        auto r = readFull(in, std::span<std::uint8_t>(spare).subspan(kTagSize, kChunkSize));
        if (!r) return std::move(r).takeError();
        next = *r;
        return {};
      });
    }
    const std::size_t total = held + n;
    const std::size_t ready = total > kTagSize ? total - kTagSize : 0;
    auto opened = gcm.update(ByteView(cur).first(ready), cur.data());
    if (auto r = io.wait(); !r) return std::move(r).takeError();
    if (!opened) return std::move(opened).takeError();
    if (!more) {
      if (auto r = sink.take(ByteView(cur).first(ready)); !r) return std::move(r).takeError();
      if (total < kTagSize) return openFailure();  // body shorter than the tag
      Tag tag{};
      std::copy_n(cur.begin() + static_cast<long>(ready), kTagSize, tag.begin());
      return tag;
    }
    std::copy_n(cur.begin() + static_cast<long>(ready), kTagSize, spare.begin());
    pending = ready;
    held = kTagSize;
    std::swap(cur, spare);
    n = next;
  }
}

}  // namespace

std::string writeMetadata(std::string_view name, std::string_view type) {
  std::string out = "{\"name\":";
  appendJsonString(out, name);
  out += ",\"type\":";
  appendJsonString(out, type.empty() ? kDefaultType : type);
  out += '}';
  return out;
}

Result<FileInfo> readMetadata(ByteView metadata) {
  const auto value = json::parse(utf8::decode(metadata));
  if (!value || value->kind != json::Value::Kind::kObject) return openFailure();
  const auto name = value->stringMember("name");
  const auto type = value->stringMember("type");
  if (!name || !type) return openFailure();
  return FileInfo{std::string(*name), std::string(*type)};
}

Result<Header> checkHeader(ByteView firstBytes) {
  if (firstBytes.size() < kHeaderSize) return fail(msg::kFileTooSmall);
  if (!std::equal(kSignature.begin(), kSignature.end(), firstBytes.begin())) {
    return fail(msg::kFileBadSignature);
  }
  if (firstBytes[12] != kVersion) {
    return fail(std::string(msg::kFileUnsupportedVersionPrefix) + std::to_string(firstBytes[12]));
  }
  Header h;
  std::copy_n(firstBytes.begin() + 13, h.salt.size(), h.salt.begin());
  std::copy_n(firstBytes.begin() + 29, h.iv.size(), h.iv.begin());
  return h;
}

Result<void> encryptFileStreamWith(const FileInfo& info, Reader& contents, Writer& out,
                                   std::string_view password, const Header& header) {
  if (!utf8::isWellFormed(password)) return fail(msg::kPasswordNotUtf8);
  if (!utf8::isWellFormed(info.name) || !utf8::isWellFormed(info.type)) {
    return fail(msg::kNameNotUtf8);
  }
  const std::string meta = writeMetadata(info.name, info.type);
  if (meta.size() > kMaxMetadata) return fail(msg::kNameTooLong);

  auto key = deriveKey(password, header.salt);
  if (!key) return std::move(key).takeError();
  auto gcm = GcmStream::start(*key, header.iv, GcmStream::Mode::kSeal);
  if (!gcm) return std::move(gcm).takeError();

  Bytes head(kSignature.begin(), kSignature.end());
  head.push_back(kVersion);
  head.insert(head.end(), header.salt.begin(), header.salt.end());
  head.insert(head.end(), header.iv.begin(), header.iv.end());
  if (auto r = out.write(head); !r) return r;

  SecureBytes record(4 + meta.size());
  const auto n = static_cast<std::uint32_t>(meta.size());
  record[0] = static_cast<std::uint8_t>(n >> 24);
  record[1] = static_cast<std::uint8_t>(n >> 16);
  record[2] = static_cast<std::uint8_t>(n >> 8);
  record[3] = static_cast<std::uint8_t>(n);
  std::copy(meta.begin(), meta.end(), record.begin() + 4);
  if (auto r = gcm->update(record, record.data()); !r) return r;  // GCM works in place
  if (auto r = out.write(record); !r) return r;

  if (auto r = sealChunks(*gcm, contents, out); !r) return r;
  auto tag = gcm->sealFinish();
  if (!tag) return std::move(tag).takeError();
  return out.write(*tag);
}

Result<void> encryptFileStream(const FileInfo& info, Reader& contents, Writer& out,
                               std::string_view password) {
  Header header;  // salt first, then IV, each a fresh draw
  if (auto r = randomBytes(header.salt); !r) return r;
  if (auto r = randomBytes(header.iv); !r) return r;
  return encryptFileStreamWith(info, contents, out, password, header);
}

Result<FileInfo> decryptFileStream(Reader& in, std::string_view password, Writer& contents) {
  if (!utf8::isWellFormed(password)) return fail(msg::kPasswordNotUtf8);
  std::array<std::uint8_t, kHeaderSize> head{};
  auto got = readFull(in, head);
  if (!got) return std::move(got).takeError();
  auto header = checkHeader(ByteView(head).first(*got));
  if (!header) return std::move(header).takeError();

  auto key = deriveKey(password, header->salt);
  if (!key) return std::move(key).takeError();
  auto gcm = GcmStream::start(*key, header->iv, GcmStream::Mode::kOpen);
  if (!gcm) return std::move(gcm).takeError();

  RecordSink sink(contents);
  auto tag = openChunks(*gcm, in, sink);
  if (!tag) return std::move(tag).takeError();
  if (!gcm->openFinish(*tag)) return openFailure();
  return sink.finish();
}

Result<FileInfo> readInnerRecord(ByteView record, Writer& contents) {
  RecordSink sink(contents);
  if (auto r = sink.take(record); !r) return std::move(r).takeError();
  return sink.finish();
}

Result<Bytes> encryptFile(const FileInfo& info, ByteView contents, std::string_view password) {
  Bytes out;
  out.reserve(kHeaderSize + 4 + 256 + contents.size() + kTagSize);
  SpanReader reader(contents);
  BufferWriter<Bytes> writer(out);
  if (auto r = encryptFileStream(info, reader, writer, password); !r) {
    return std::move(r).takeError();
  }
  return out;
}

Result<DecryptedFile> decryptFile(ByteView container, std::string_view password) {
  DecryptedFile file;
  SpanReader reader(container);
  BufferWriter<SecureBytes> writer(file.contents);
  auto info = decryptFileStream(reader, password, writer);
  if (!info) return std::move(info).takeError();
  file.info = std::move(*info);
  return file;
}

}  // namespace hshield
