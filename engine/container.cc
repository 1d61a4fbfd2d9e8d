/*
 * Writes and reads the .hshield container around one AES-256-GCM stream. Sealing writes the plain
 * header, passes the inner record's length and metadata through the GcmStream, then lets
 * sealChunks() add the contents, so one tag covers the whole body. Opening checks the header,
 * derives the key from its salt, and lets openChunks() feed the decrypted bytes to a RecordSink
 * that splits them into length, metadata and contents. In decryptFileStream the metadata is parsed
 * only after openFinish() accepts the tag. The whole-buffer forms wrap the streaming ones in a
 * SpanReader and a BufferWriter.
 */
#include "engine/container.h"

#include <algorithm>

#include "engine/aead.h"
#include "engine/chunk_pipeline.h"
#include "engine/json.h"
#include "engine/kdf.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/utf8.h"

namespace hshield {
namespace {

// A wrong password and a damaged container cannot be told apart: both fail the tag or the record.
Error openFailure() { return makeError(msg::kFileDecryptFailed, ErrorKind::kWrongPassword); }

// Takes the decrypted inner record as it arrives: the length, the metadata, then the contents,
// which go straight to the writer.
class RecordSink final : public Writer {
 public:
  explicit RecordSink(Writer& contents) : contents_(contents) {}

  // Pieces may split the record anywhere, so the length is assembled one byte at a time: 00 00 00
  // 2A, however split, gives 42. An oversized length fails once its fourth byte arrives, before
  // any metadata is held; a zero length sends every later byte to contents.
  Result<void> write(ByteView data) override {
    while (!data.empty()) {
      if (lengthBytes_ < kMetadataLengthSize) {
        metaLength_ = (metaLength_ << 8) | data.front();
        data = data.subspan(1);
        if (++lengthBytes_ == kMetadataLengthSize && metaLength_ > kMaxMetadata) {
          return openFailure();
        }
        continue;
      }
      if (metadata_.size() < metaLength_) {
        const std::size_t n = std::min<std::size_t>(metaLength_ - metadata_.size(), data.size());
        metadata_.insert(metadata_.end(), data.begin(), data.begin() + static_cast<long>(n));
        data = data.subspan(n);
        continue;
      }
      // Everything left in this piece after the metadata belongs to the file.
      return contents_.write(data);
    }
    return {};
  }

  Result<FileInfo> finish() const {
    // A record that ends inside the length or the metadata fails like a wrong password.
    if (lengthBytes_ < kMetadataLengthSize || metadata_.size() < metaLength_) return openFailure();
    return readMetadata(metadata_);
  }

 private:
  Writer& contents_;
  std::uint32_t lengthBytes_ = 0;
  std::uint64_t metaLength_ = 0;
  SecureBytes metadata_;
};

}  // namespace

std::string writeMetadata(std::string_view name, std::string_view type) {
  std::string out = "{\"name\":";
  json::appendString(out, name);
  out += ",\"type\":";
  json::appendString(out, type.empty() ? kDefaultType : type);
  out += '}';
  return out;
}

Result<FileInfo> readMetadata(ByteView metadata) {
  auto strings = json::objectStrings(utf8::decode(metadata), {"name", "type"});
  // Either key missing or not a string fails the whole read.
  if (!strings || !(*strings)[0] || !(*strings)[1]) return openFailure();
  return FileInfo{std::move(*(*strings)[0]), std::move(*(*strings)[1])};
}

Result<Header> checkHeader(ByteView firstBytes) {
  if (firstBytes.size() < kHeaderSize) return makeError(msg::kFileTooSmall, ErrorKind::kTooSmall);
  if (!std::equal(kSignature.begin(), kSignature.end(), firstBytes.begin())) {
    return makeError(msg::kFileBadSignature, ErrorKind::kNotContainer);
  }
  if (firstBytes[kVersionOffset] != kVersion) {
    const std::uint8_t version = firstBytes[kVersionOffset];
    // The unsupported version byte goes both into the message and into the error.
    return Error{std::string(msg::kFileUnsupportedVersionPrefix) + std::to_string(version),
                 ErrorKind::kUnsupportedVersion, version};
  }
  Header h;
  std::copy_n(firstBytes.begin() + kSaltOffset, h.salt.size(), h.salt.begin());
  std::copy_n(firstBytes.begin() + kIvOffset, h.iv.size(), h.iv.begin());
  return h;
}

Result<void> encryptFileStreamWith(const FileInfo& info, Reader& contents, Writer& out,
                                   std::string_view password, const Header& header) {
  if (!utf8::isWellFormed(password)) return makeError(msg::kPasswordNotUtf8);
  if (!utf8::isWellFormed(info.name) || !utf8::isWellFormed(info.type)) {
    return makeError(msg::kNameNotUtf8);
  }
  const std::string meta = writeMetadata(info.name, info.type);
  // The bound keeps the length within the 4-byte field and within what RecordSink accepts when
  // opening.
  if (meta.size() > kMaxMetadata) return makeError(msg::kNameTooLong);

  auto key = deriveKey(password, header.salt);
  if (!key) return std::move(key).takeError();
  auto gcm = GcmStream::start(*key, header.iv, GcmStream::Mode::kSeal);
  if (!gcm) return std::move(gcm).takeError();

  Bytes head(kSignature.begin(), kSignature.end());
  head.push_back(kVersion);
  head.insert(head.end(), header.salt.begin(), header.salt.end());
  head.insert(head.end(), header.iv.begin(), header.iv.end());
  if (auto r = out.write(head); !r) return r;

  SecureBytes record(kMetadataLengthSize + meta.size());
  const auto n = static_cast<std::uint32_t>(meta.size());
  record[0] = static_cast<std::uint8_t>(n >> 24);
  record[1] = static_cast<std::uint8_t>(n >> 16);
  record[2] = static_cast<std::uint8_t>(n >> 8);
  record[3] = static_cast<std::uint8_t>(n);
  std::copy(meta.begin(), meta.end(), record.begin() + kMetadataLengthSize);
  // The length and metadata are encrypted in place and written before any contents, in the order
  // the record lays them out.
  if (auto r = gcm->update(record, record.data()); !r) return r;  // GCM works in place
  if (auto r = out.write(record); !r) return r;

  if (auto r = sealChunks(*gcm, contents, out); !r) return r;
  auto tag = gcm->sealFinish();
  if (!tag) return std::move(tag).takeError();
  // The tag follows the last body byte.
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
  if (!utf8::isWellFormed(password)) return makeError(msg::kPasswordNotUtf8);
  std::array<std::uint8_t, kHeaderSize> head{};
  // At the end of input fewer bytes come back, and checkHeader then reports the file as too small.
  auto got = readFull(in, head);
  if (!got) return std::move(got).takeError();
  auto header = checkHeader(ByteView(head).first(*got));
  if (!header) return std::move(header).takeError();

  // Key derivation runs only once the header has passed.
  auto key = deriveKey(password, header->salt);
  if (!key) return std::move(key).takeError();
  auto gcm = GcmStream::start(*key, header->iv, GcmStream::Mode::kOpen);
  if (!gcm) return std::move(gcm).takeError();

  RecordSink sink(contents);
  auto tag = openChunks(*gcm, in, sink);
  // A body shorter than the tag is a damaged container (the chunk loop says so with its kind); a
  // reader's or writer's failure keeps its own.
  if (!tag) return std::move(tag).takeError();
  // A failed tag check reads as a wrong password, whatever the cause.
  if (!gcm->openFinish(*tag)) return openFailure();
  // The metadata is parsed only after the tag has passed.
  return sink.finish();
}

// No cipher or tag here: the bytes are taken as already decrypted.
Result<FileInfo> readInnerRecord(ByteView record, Writer& contents) {
  RecordSink sink(contents);
  if (auto r = sink.write(record); !r) return std::move(r).takeError();
  return sink.finish();
}

Result<Bytes> encryptFile(const FileInfo& info, ByteView contents, std::string_view password) {
  Bytes out;
  // The 256 bytes are a guess for the metadata; a longer one only costs a reallocation.
  out.reserve(kHeaderSize + kMetadataLengthSize + 256 + contents.size() + kTagSize);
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
  // The decrypted file lands in SecureBytes.
  BufferWriter<SecureBytes> writer(file.contents);
  auto info = decryptFileStream(reader, password, writer);
  if (!info) return std::move(info).takeError();
  file.info = std::move(*info);
  return file;
}

}  // namespace hshield
