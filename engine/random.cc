/*
 * Fills a buffer from OpenSSL's generator and turns its failure into the fixed random-source
 * error.
 */
#include "engine/random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "engine/messages.h"

namespace hshield {

Result<void> randomBytes(std::span<std::uint8_t> out) {
  for (std::size_t done = 0; done < out.size();) {
    // RAND_bytes takes an int length, so larger spans go in pieces of at most INT_MAX bytes. An
    // empty span returns success without a call.
    const int chunk = static_cast<int>(std::min<std::size_t>(out.size() - done, INT_MAX));
    if (RAND_bytes(out.data() + done, chunk) != 1) return makeError(msg::kRandomFailed);
    done += static_cast<std::size_t>(chunk);
  }
  return {};
}

}  // namespace hshield
