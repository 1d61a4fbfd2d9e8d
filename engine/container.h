#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/format.h"
#include "engine/result.h"
#include "engine/secure.h"
#include "engine/stream.h"

// The file container (.hshield):
//
//   offset  length  field
//        0      12  signature, the ASCII bytes "HELIONSHIELD"
//       12       1  version, always 1
//       13      16  salt of the key derivation
//       29      12  AES-GCM IV
//       41  m + 16  AES-GCM body over the inner record (m bytes), then the 16-byte tag
//
// Inner record: metadata length N (4 bytes, big-endian), the metadata (N bytes of UTF-8 JSON,
// {"name":...,"type":...} with no white space), then the file's bytes unchanged. A file of S bytes
// gives a container of 61 + N + S bytes. One tag covers the whole body; there is no length field,
// no chunking and no additional data.
//
// The operations here stream: the body goes through fixed-size chunks, so memory stays flat
// whatever the file size, and the bytes are exactly those of sealing the record in one piece.
namespace hshield {

inline constexpr std::string_view kExtension = ".hshield";
inline constexpr std::string_view kSignature = "HELIONSHIELD";
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kVersionOffset = kSignature.size();
inline constexpr std::size_t kSaltOffset = kVersionOffset + 1;
inline constexpr std::size_t kIvOffset = kSaltOffset + kSaltSize;
inline constexpr std::size_t kHeaderSize = kIvOffset + kIvSize;
static_assert(kHeaderSize == 41);
// The big-endian length of the metadata at the start of the inner record.
inline constexpr std::size_t kMetadataLengthSize = 4;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Fuzzing builds only: small chunks put the chunk boundaries, the tag split across two chunks
// and the second thread within reach of small inputs.
inline constexpr std::size_t kChunkSize = 64;
#else
inline constexpr std::size_t kChunkSize = 1024 * 1024;
#endif
// No name and type come near this; it only bounds what a crafted container can make us hold.
inline constexpr std::size_t kMaxMetadata = 1024 * 1024;
inline constexpr std::string_view kDefaultType = "application/octet-stream";

struct FileInfo {
  std::string name;
  std::string type;
};

// The metadata JSON, escaped by the format's table. An empty type is written as
// "application/octet-stream". Name and type must be well-formed UTF-8.
std::string writeMetadata(std::string_view name, std::string_view type);

// Reads the metadata bytes (UTF-8 decoding with U+FFFD, then JSON). Anything but an object with
// string members `name` and `type` fails with the container's decryption message.
Result<FileInfo> readMetadata(ByteView metadata);

struct Header {
  std::array<std::uint8_t, kSaltSize> salt{};
  std::array<std::uint8_t, kIvSize> iv{};
};

// Tests the first bytes of a container (at most kHeaderSize are looked at) in the format's order:
// size, signature, version. Needs no password, so it comes before the key derivation.
Result<Header> checkHeader(ByteView firstBytes);

// Seals `contents` into `out` with fresh salt and IV. The password, name and type must be
// well-formed UTF-8.
Result<void> encryptFileStream(const FileInfo& info, Reader& contents, Writer& out,
                               std::string_view password);
// The same with a fixed salt and IV: for tests and vectors only.
Result<void> encryptFileStreamWith(const FileInfo& info, Reader& contents, Writer& out,
                                   std::string_view password, const Header& header);

// Opens a container from `in`, writing the file's bytes to `contents` as they are decrypted.
// Those bytes are unauthenticated until this returns success: on failure the caller must
// discard everything written (the tool writes to a temporary file and renames it only after
// success).
Result<FileInfo> decryptFileStream(Reader& in, std::string_view password, Writer& contents);

// Reads a decrypted inner record (length, metadata, contents), writing the contents to
// `contents`. The streaming decryption feeds the same reader chunk by chunk; this form exists
// for tests and fuzzing.
Result<FileInfo> readInnerRecord(ByteView record, Writer& contents);

// Whole-buffer forms.
struct DecryptedFile {
  FileInfo info;
  SecureBytes contents;
};
Result<Bytes> encryptFile(const FileInfo& info, ByteView contents, std::string_view password);
Result<DecryptedFile> decryptFile(ByteView container, std::string_view password);

}  // namespace hshield
