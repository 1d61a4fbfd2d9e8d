/*
 * The unique_ptr aliases free each OpenSSL object with its matching free function. Any early
 * return, such as those in deriveKey, therefore releases the objects already made.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <memory>

// Owning handles for the OpenSSL objects the engine uses.
namespace hshield::ssl {

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
struct KdfDeleter {
  void operator()(EVP_KDF* p) const { EVP_KDF_free(p); }
};
struct KdfCtxDeleter {
  void operator()(EVP_KDF_CTX* p) const { EVP_KDF_CTX_free(p); }
};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;
using Kdf = std::unique_ptr<EVP_KDF, KdfDeleter>;
using KdfCtx = std::unique_ptr<EVP_KDF_CTX, KdfCtxDeleter>;

}  // namespace hshield::ssl
