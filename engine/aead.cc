/*
 * Seals and opens AES-256-GCM messages with no additional data, through OpenSSL's incremental EVP
 * interface or, for IVs longer than 128 bytes, through a software GCM. The software GCM is built
 * from a bitwise GHASH and AES blocks from EVP in ECB mode. gcmSeal and gcmOpen pick the path by
 * IV length, and both lay out ciphertext followed by the 16-byte tag. A GcmStream is used as
 * start(), any number of update() calls, then the finish call of its mode: sealFinish() for kSeal,
 * openFinish() for kOpen.
 */
#include "engine/aead.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <climits>

#include "engine/messages.h"

namespace hshield {
namespace {

// IV lengths up to this go through GcmStream; gcmSeal and gcmOpen send longer ones to softGcm.
constexpr std::size_t kMaxStreamIv = 128;
constexpr std::size_t kStep = 1u << 30;  // EVP lengths are int

// --- GCM for IVs longer than OpenSSL accepts --------------------------------------------------
// Such IVs come only from hand-made text blocks, which are small, so a plain bitwise GHASH
// (NIST SP 800-38D, algorithm 1) over AES blocks from EVP is enough.

struct Block {
  // A 128-bit field element as two big-endian halves: GCM's bit 0 is the top bit of hi, bit 127
  // the low bit of lo.
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

// Zero-fills the bytes past n, which is how GHASH pads a partial last block: with n = 5, bytes 5
// to 15 are zero.
Block load(const std::uint8_t* p, std::size_t n = 16) {
  std::uint8_t buf[16] = {};
  std::copy_n(p, n, buf);
  Block b;
  for (int i = 0; i < 8; ++i) b.hi = (b.hi << 8) | buf[i];
  for (int i = 8; i < 16; ++i) b.lo = (b.lo << 8) | buf[i];
  return b;
}

void store(const Block& b, std::uint8_t* p) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(b.hi >> (56 - 8 * i));
  for (int i = 0; i < 8; ++i) p[8 + i] = static_cast<std::uint8_t>(b.lo >> (56 - 8 * i));
}

// Walks x's bits from GCM bit 0, adding v into z where a bit is set, then shifts v one bit toward
// lo, folding a bit that falls off back in with the reduction constant.
Block gfMul(const Block& x, const Block& y) {
  Block z;
  Block v = y;
  for (int i = 0; i < 128; ++i) {
    const std::uint64_t word = i < 64 ? x.hi : x.lo;
    if ((word >> (63 - (i % 64))) & 1u) {
      z.hi ^= v.hi;
      z.lo ^= v.lo;
    }
    const bool carry = (v.lo & 1u) != 0;
    v.lo = (v.lo >> 1) | (v.hi << 63);
    v.hi >>= 1;
    if (carry) v.hi ^= 0xE100000000000000ull;
  }
  OPENSSL_cleanse(&v, sizeof v);  // a multiple of the hash key
  return z;
}

// Running GHASH state y_, starting at zero: each 16-byte block x makes it (y_ xor x)·H. Each
// absorb() pads its own partial last block, so a field must go in one call, followed once by
// absorbLengths().
class Ghash {
 public:
  explicit Ghash(const Block& h) : h_(h) {}
  Ghash(const Ghash&) = delete;
  Ghash& operator=(const Ghash&) = delete;
  ~Ghash() { OPENSSL_cleanse(&h_, sizeof h_); }  // the hash key
  void absorb(ByteView data) {
    for (std::size_t off = 0; off < data.size(); off += 16) {
      const Block x = load(data.data() + off, std::min<std::size_t>(16, data.size() - off));
      y_.hi ^= x.hi;
      y_.lo ^= x.lo;
      y_ = gfMul(y_, h_);
    }
  }
  void absorbLengths(std::uint64_t aadBytes, std::uint64_t textBytes) {
    // The lengths block holds bit counts, AAD in the first 64 bits and text in the last: 20 bytes
    // of text gives lo ^= 160.
    y_.hi ^= aadBytes * 8;
    y_.lo ^= textBytes * 8;
    y_ = gfMul(y_, h_);
  }
  const Block& value() const { return y_; }

 private:
  Block h_;
  Block y_;
};

// Encrypts the 16-byte blocks of `in` with the raw AES-256 block cipher.
bool aesBlocks(const Key& key, const std::uint8_t* in, std::uint8_t* out, std::size_t len) {
  // ECB without padding is the raw block cipher; len must be a multiple of 16, as each caller here
  // passes, or outLen falls short and this fails.
  ssl::CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    return false;
  }
  for (std::size_t done = 0; done < len;) {
    const std::size_t n = std::min(kStep, len - done);  // kStep is a whole number of blocks
    int outLen = 0;
    if (EVP_EncryptUpdate(ctx.get(), out + done, &outLen, in + done, static_cast<int>(n)) != 1 ||
        static_cast<std::size_t>(outLen) != n) {
      return false;
    }
    done += n;
  }
  return true;
}

template <typename T>
void wipeObject(T& secret) {
  OPENSSL_cleanse(&secret, sizeof secret);
}

// Software GCM: returns the transformed text and writes the tag, computed over the ciphertext.
Result<SecureBytes> softGcm(const Key& key, ByteView iv, ByteView in, bool encrypt, Tag& tag) {
  // The hash key H is the encryption of the all-zero block.
  std::uint8_t zero[16] = {};
  std::uint8_t hBytes[16];
  if (!aesBlocks(key, zero, hBytes, 16)) return makeError(msg::kCryptoFailed);
  // The hash key H and the tag mask E(K, J0) are secrets: wiped on every way out.
  struct Secrets {
    Block h;
    std::uint8_t mask[16] = {};
    std::uint8_t s[16] = {};
    ~Secrets() { wipeObject(*this); }
  } secrets;
  secrets.h = load(hBytes);
  OPENSSL_cleanse(hBytes, sizeof hBytes);
  const Block& h = secrets.h;

  std::uint8_t j0[16] = {};
  // A 12-byte IV gives J0 = IV || 00 00 00 01; any other length is hashed with its bit length in
  // the last 64 bits.
  if (iv.size() == 12) {
    std::copy(iv.begin(), iv.end(), j0);
    j0[15] = 1;
  } else {
    Ghash ivHash(h);
    ivHash.absorb(iv);
    ivHash.absorbLengths(0, iv.size());
    store(ivHash.value(), j0);
  }

  // Counter blocks inc32(J0), inc32^2(J0), ...: only the low 32 bits count up and wrap.
  const std::size_t blocks = (in.size() + 15) / 16;
  // 20 bytes of input need 2 blocks, 32 bytes of counters; the 12 keystream bytes past the input
  // are never used.
  SecureBytes counters(blocks * 16);
  // Starts from J0's low 32 bits and is increased before use, so with a 12-byte IV the first block
  // uses counter 2.
  std::uint32_t ctr = (std::uint32_t{j0[12]} << 24) | (std::uint32_t{j0[13]} << 16) |
                      (std::uint32_t{j0[14]} << 8) | j0[15];
  for (std::size_t b = 0; b < blocks; ++b) {
    ++ctr;
    std::uint8_t* cb = counters.data() + 16 * b;
    std::copy_n(j0, 12, cb);
    for (int i = 0; i < 4; ++i) cb[12 + i] = static_cast<std::uint8_t>(ctr >> (24 - 8 * i));
  }
  SecureBytes stream(counters.size());
  // Empty input has no counter blocks to encrypt but still gets a tag.
  if (blocks > 0 && !aesBlocks(key, counters.data(), stream.data(), counters.size())) {
    return makeError(msg::kCryptoFailed);
  }
  SecureBytes out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) out[i] = in[i] ^ stream[i];

  Ghash tagHash(h);
  // The tag covers the ciphertext: the output when sealing, the input when opening.
  tagHash.absorb(encrypt ? ByteView(out) : in);
  tagHash.absorbLengths(0, in.size());
  // The tag is the GHASH value xor E(K, J0).
  if (!aesBlocks(key, j0, secrets.mask, 16)) return makeError(msg::kCryptoFailed);
  store(tagHash.value(), secrets.s);
  for (int i = 0; i < 16; ++i) tag[static_cast<std::size_t>(i)] = secrets.s[i] ^ secrets.mask[i];
  return out;
}

}  // namespace

Result<GcmStream> GcmStream::start(const Key& key, ByteView iv, Mode mode) {
  // An empty IV fails here, before any context is made.
  if (iv.empty() || iv.size() > kMaxStreamIv) return makeError(msg::kCryptoFailed);
  ssl::CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return makeError(msg::kCryptoFailed);
  const int enc = mode == Mode::kSeal ? 1 : 0;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, enc) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()),
                          nullptr) != 1 ||
      EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv.data(), enc) != 1) {
    return makeError(msg::kCryptoFailed);
  }
  return GcmStream(std::move(ctx), mode);
}

Result<void> GcmStream::update(ByteView in, std::uint8_t* out) {
  // Steps of kStep keep each length within int; GCM transforms byte for byte, so each step must
  // give back exactly n bytes.
  for (std::size_t done = 0; done < in.size();) {
    const std::size_t n = std::min(kStep, in.size() - done);
    int outLen = 0;
    if (EVP_CipherUpdate(ctx_.get(), out + done, &outLen, in.data() + done, static_cast<int>(n)) !=
            1 ||
        static_cast<std::size_t>(outLen) != n) {
      return makeError(msg::kCryptoFailed);
    }
    done += n;
  }
  return {};
}

Result<Tag> GcmStream::sealFinish() {
  int outLen = 0;
  std::uint8_t none[16];
  Tag tag{};
  // Final writes no bytes in GCM; none only gives it somewhere to point. On an opening stream this
  // fails.
  if (mode_ != Mode::kSeal || EVP_CipherFinal_ex(ctx_.get(), none, &outLen) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1) {
    return makeError(msg::kCryptoFailed);
  }
  return tag;
}

// The expected tag is set before Final, which then checks it: false on a mismatch or on a sealing
// stream.
bool GcmStream::openFinish(const Tag& tag) {
  Tag copy = tag;  // the control call wants a writable buffer
  int outLen = 0;
  std::uint8_t none[16];
  return mode_ == Mode::kOpen &&
         EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, copy.data()) == 1 &&
         EVP_CipherFinal_ex(ctx_.get(), none, &outLen) == 1;
}

Result<Bytes> gcmSeal(const Key& key, ByteView iv, ByteView plaintext) {
  Bytes out(plaintext.size() + kTagSize);
  // An empty IV is not sent here; it fails in start().
  if (iv.size() > kMaxStreamIv) return detail::softwareGcmSeal(key, iv, plaintext);
  auto stream = GcmStream::start(key, iv, GcmStream::Mode::kSeal);
  if (!stream) return std::move(stream).takeError();
  if (auto r = stream->update(plaintext, out.data()); !r) return std::move(r).takeError();
  auto tag = stream->sealFinish();
  if (!tag) return std::move(tag).takeError();
  std::copy(tag->begin(), tag->end(), out.end() - kTagSize);
  return out;
}

namespace detail {
Result<Bytes> softwareGcmSeal(const Key& key, ByteView iv, ByteView plaintext) {
  Tag tag{};
  auto body = softGcm(key, iv, plaintext, true, tag);
  if (!body) return std::move(body).takeError();
  Bytes out(body->begin(), body->end());
  out.insert(out.end(), tag.begin(), tag.end());
  return out;
}
}  // namespace detail

Result<SecureBytes> gcmOpen(const Key& key, ByteView iv, ByteView sealed) {
  // Input too short to hold a tag is rejected before any key work; the tag is the last 16 bytes.
  if (iv.empty() || sealed.size() < kTagSize) return makeError(msg::kCryptoFailed);
  const ByteView body = sealed.first(sealed.size() - kTagSize);
  Tag tag{};
  std::copy(sealed.end() - kTagSize, sealed.end(), tag.begin());
  if (iv.size() > kMaxStreamIv) {
    Tag expected{};
    auto plain = softGcm(key, iv, body, false, expected);
    if (!plain) return plain;
    // Compared in constant time; the plaintext is returned only when the tags match.
    if (CRYPTO_memcmp(expected.data(), tag.data(), kTagSize) != 0)
      return makeError(msg::kCryptoFailed);
    return plain;
  }
  auto stream = GcmStream::start(key, iv, GcmStream::Mode::kOpen);
  if (!stream) return std::move(stream).takeError();
  SecureBytes plain(body.size());
  if (auto r = stream->update(body, plain.data()); !r) return std::move(r).takeError();
  if (!stream->openFinish(tag)) return makeError(msg::kCryptoFailed);  // plain is wiped on release
  return plain;
}

}  // namespace hshield
