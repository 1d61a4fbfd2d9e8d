#include "engine/kdf.h"

#include <openssl/core_names.h>
#include <openssl/params.h>

#include "engine/messages.h"
#include "engine/ssl_handles.h"

namespace hshield {

Result<Key> deriveKey(std::string_view password, ByteView salt, std::uint32_t iterations) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Fuzzing builds only: one round keeps the parsers behind the derivation reachable at speed.
  iterations = 1;
#endif
  ssl::Kdf kdf(EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_PBKDF2, nullptr));
  if (!kdf) return makeError(msg::kCryptoFailed);
  ssl::KdfCtx ctx(EVP_KDF_CTX_new(kdf.get()));
  if (!ctx) return makeError(msg::kCryptoFailed);

  // OSSL_PARAM wants non-const pointers; OpenSSL copies and never writes through them.
  char digest[] = "SHA256";
  int noLowerBoundChecks = 1;  // any salt length and password, as the formats allow
  std::uint64_t iter = iterations;
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char*>(password.data()),
                                        password.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt.data()),
                                        salt.size()),
      OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_ITER, &iter),
      OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &noLowerBoundChecks),
      OSSL_PARAM_construct_end(),
  };
  Key key;
  if (EVP_KDF_derive(ctx.get(), key.data(), Key::kSize, params) != 1) {
    return makeError(msg::kCryptoFailed);
  }
  return key;
}

}  // namespace hshield
