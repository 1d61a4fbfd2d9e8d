/*
 * Reads a source twice and fails the second reading unless it matches the first. Each whole piece
 * is hashed with SHA-256; the first pass records its digest and size, and after startSecondPass()
 * the second pass compares them in order. read() serves from the private piece buffer, so every
 * byte handed out was just hashed.
 */
#include <openssl/evp.h>

#include <algorithm>

#include "common/file_reader.h"

namespace hshield {

Error TwoPassReader::changed() const {
  return Error{name_ + ": the file changed after it was checked, so it was not decrypted",
               ErrorKind::kRead};
}

// digests_ and sizes_ from the first pass are kept; only the position within them and within the
// current piece starts over.
void TwoPassReader::startSecondPass() {
  second_ = true;
  index_ = 0;
  pieceSize_ = 0;
  served_ = 0;
  ended_ = false;
}

Result<void> TwoPassReader::nextPiece() {
  if (piece_.empty()) piece_.resize(kPieceSize);
  // Always a whole piece from the source (fewer bytes only at its end), into memory no one else
  // can change, so that what is hashed is what is handed on.
  Result<std::size_t> got = std::size_t{0};
  if (inner_.canLend()) {
    got = inner_.lend(kPieceSize, [&](ByteView view) -> Result<void> {
      std::copy(view.begin(), view.end(), piece_.begin());
      return {};
    });
  } else {
    got = readFull(inner_, piece_);
  }
  if (!got) return std::move(got).takeError();
  pieceSize_ = *got;
  served_ = 0;
  // A short piece marks the source's end, so read() asks for no further piece once it has been
  // served.
  ended_ = pieceSize_ < kPieceSize;
  // An empty read on the second pass is a clean end only if every recorded piece came back; fewer
  // pieces mean the file shrank.
  if (pieceSize_ == 0) {
    if (second_ && index_ != digests_.size()) return changed();
    return {};
  }
  std::array<std::uint8_t, 32> digest{};
  if (EVP_Digest(piece_.data(), pieceSize_, digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
    return Error{name_ + ": could not hash what was read", ErrorKind::kRead};
  }
  if (!second_) {
    digests_.push_back(digest);
    sizes_.push_back(pieceSize_);
  } else if (index_ >= digests_.size() || sizes_[index_] != pieceSize_ ||
             digests_[index_] != digest) {
    pieceSize_ = 0;
    ended_ = true;
    return changed();
  }
  ++index_;
  return {};
}

Result<std::size_t> TwoPassReader::read(std::span<std::uint8_t> buf) {
  if (served_ == pieceSize_) {
    if (ended_) return std::size_t{0};
    if (auto r = nextPiece(); !r) return std::move(r).takeError();
  }
  const std::size_t n = std::min(buf.size(), pieceSize_ - served_);
  std::copy_n(piece_.begin() + static_cast<long>(served_), n, buf.begin());
  served_ += n;
  return n;
}

}  // namespace hshield
