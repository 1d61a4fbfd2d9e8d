#pragma once

#include <array>
#include <cstdint>

#include "engine/result.h"
#include "engine/secure.h"
#include "engine/ssl_handles.h"

// AES-256-GCM as both formats use it: no additional data, a 16-byte tag directly after the
// ciphertext. Encryption always uses a fresh 12-byte IV; decryption accepts a stored IV of any
// non-zero length (GCM's rule for IVs that are not 96 bits applies), and an empty IV fails like
// a wrong tag.
namespace hshield {

inline constexpr std::size_t kTagSize = 16;
using Tag = std::array<std::uint8_t, kTagSize>;

// Incremental GCM for bodies of any size. Opening hands out plaintext before the tag has been
// checked: whoever uses it must hold that plaintext back until openFinish() returns true.
class GcmStream {
 public:
  enum class Mode { kSeal, kOpen };

  // IVs of 1 to 128 bytes (OpenSSL's limit for the streaming interface).
  static Result<GcmStream> start(const Key& key, ByteView iv, Mode mode);

  // Transforms in.size() bytes into out, which must have room for as many.
  Result<void> update(ByteView in, std::uint8_t* out);
  Result<Tag> sealFinish();
  bool openFinish(const Tag& tag);

 private:
  GcmStream(ssl::CipherCtx ctx, Mode mode) : ctx_(std::move(ctx)), mode_(mode) {}
  ssl::CipherCtx ctx_;
  Mode mode_;
};

// One-shot forms over whole buffers: seal gives ciphertext || tag; open verifies the tag before
// returning anything. An open failure carries no detail: callers replace it with their own
// message.
Result<Bytes> gcmSeal(const Key& key, ByteView iv, ByteView plaintext);
Result<SecureBytes> gcmOpen(const Key& key, ByteView iv, ByteView sealed);

namespace detail {
// The software path used for IVs longer than 128 bytes, exposed so tests can hold it against
// OpenSSL on the lengths both accept. Returns ciphertext || tag.
Result<Bytes> softwareGcmSeal(const Key& key, ByteView iv, ByteView plaintext);
}  // namespace detail

}  // namespace hshield
