// The container's readers on any bytes, and a round trip.
//
// Every input goes through the header test, the metadata reader, the inner-record reader and the
// streaming decryption the tool runs on untrusted containers, with the fuzzing password and a
// source that hands out a few bytes a read. Whatever opens must carry well-formed names and agree
// with the whole-buffer form. The seeds are containers sealed with that password in a fuzzing
// build (one derivation round), so the mutations of them reach the decryption and beyond.
// Then the same bytes pick a name, a type, a salt, an IV and contents, which are sealed and must
// come back exactly; the container with one byte changed, or its last byte cut, must fail.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/container.h"
#include "engine/utf8.h"

namespace {

constexpr std::string_view kPassword = "pw";

void require(bool condition) {
  if (!condition) std::abort();
}

// Hands out at most `piece` bytes a read, as a pipe does.
class PieceReader final : public hshield::Reader {
 public:
  PieceReader(hshield::ByteView data, std::size_t piece) : data_(data), piece_(piece) {}
  hshield::Result<std::size_t> read(std::span<std::uint8_t> buf) override {
    const std::size_t n = std::min({buf.size(), data_.size(), piece_});
    std::copy_n(data_.begin(), n, buf.begin());
    data_ = data_.subspan(n);
    return n;
  }

 private:
  hshield::ByteView data_;
  std::size_t piece_;
};

struct Opened {
  hshield::Result<hshield::FileInfo> info;
  hshield::Bytes contents;
};

Opened openInPieces(hshield::ByteView container, std::size_t piece) {
  hshield::Bytes contents;
  hshield::BufferWriter<hshield::Bytes> writer(contents);
  PieceReader reader(container, piece);
  auto info = hshield::decryptFileStream(reader, kPassword, writer);
  return {std::move(info), std::move(contents)};
}

bool wellFormed(const hshield::FileInfo& info) {
  return hshield::utf8::isWellFormed(info.name) && hshield::utf8::isWellFormed(info.type);
}

void readAnyBytes(hshield::ByteView bytes) {
  (void)hshield::checkHeader(bytes);
  if (const auto meta = hshield::readMetadata(bytes); meta.ok()) require(wellFormed(*meta));

  // Read as an inner record: what follows the length and the metadata is the contents, unchanged.
  hshield::Bytes contents;
  hshield::BufferWriter<hshield::Bytes> writer(contents);
  if (const auto info = hshield::readInnerRecord(bytes, writer); info.ok()) {
    require(wellFormed(*info) && bytes.size() >= hshield::kMetadataLengthSize);
    std::size_t length = 0;
    for (std::size_t i = 0; i < hshield::kMetadataLengthSize; ++i) length = length << 8 | bytes[i];
    const auto rest = bytes.subspan(std::min(bytes.size(), hshield::kMetadataLengthSize + length));
    require(std::equal(contents.begin(), contents.end(), rest.begin(), rest.end()));
  }

  // Read as a container, in pieces and whole: the same outcome either way.
  const Opened streamed = openInPieces(bytes, 1 + bytes.size() % 13);
  const auto whole = hshield::decryptFile(bytes, kPassword);
  require(streamed.info.ok() == whole.ok());
  if (whole.ok()) {
    require(wellFormed(whole->info) && streamed.info->name == whole->info.name &&
            streamed.info->type == whole->info.type);
    require(std::equal(streamed.contents.begin(), streamed.contents.end(), whole->contents.begin(),
                       whole->contents.end()));
  } else {
    require(streamed.info.error() == whole.error());
  }
}

void roundTrip(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  hshield::FileInfo info;
  info.name = hshield::utf8::decode(hshield::asBytes(provider.ConsumeRandomLengthString(300)));
  info.type = hshield::utf8::decode(hshield::asBytes(provider.ConsumeRandomLengthString(100)));
  hshield::Header header;
  for (auto& b : header.salt) b = provider.ConsumeIntegral<std::uint8_t>();
  for (auto& b : header.iv) b = provider.ConsumeIntegral<std::uint8_t>();
  const auto damageAt = provider.ConsumeIntegral<std::size_t>();
  const auto damage = provider.ConsumeIntegralInRange<std::uint8_t>(1, 255);
  const auto piece = provider.ConsumeIntegralInRange<std::size_t>(1, 64);
  const auto contents = provider.ConsumeRemainingBytes<std::uint8_t>();

  hshield::Bytes container;
  hshield::BufferWriter<hshield::Bytes> writer(container);
  hshield::SpanReader reader(contents);
  require(hshield::encryptFileStreamWith(info, reader, writer, kPassword, header).ok());

  const Opened opened = openInPieces(container, piece);
  require(opened.info.ok() && opened.info->name == info.name);
  require(opened.info->type == (info.type.empty() ? hshield::kDefaultType : info.type));
  require(opened.contents == contents);

  container[damageAt % container.size()] ^= damage;
  require(!openInPieces(container, piece).info.ok());
  container[damageAt % container.size()] ^= damage;
  container.pop_back();
  require(!openInPieces(container, piece).info.ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  readAnyBytes({data, size});
  roundTrip(data, size);
  return 0;
}
