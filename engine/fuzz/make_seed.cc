// Writes a seed for the fuzz targets: a text block or a container sealed with the fuzzing
// password "pw" as a fuzzing build derives keys (one round), so the seeds open there.
//
//   fuzz_make_seed text SALT-HEX IV-HEX < text > block
//   fuzz_make_seed file NAME TYPE SALT-HEX IV-HEX < contents > container
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/container.h"
#include "engine/hex.h"
#include "engine/text_block.h"

namespace {

constexpr std::string_view kPassword = "pw";

int fail(const std::string& message) {
  std::cerr << "fuzz_make_seed: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string input{std::istreambuf_iterator<char>(std::cin), {}};
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "text" && argc == 4) {
    const auto salt = hshield::fromHex(argv[2]);
    const auto iv = hshield::fromHex(argv[3]);
    if (!salt || !iv) return fail("bad hex");
    const auto block = hshield::encryptTextWith(input, kPassword, *salt, *iv);
    if (!block) return fail(block.error());
    std::cout << *block;
    return 0;
  }
  if (mode == "file" && argc == 6) {
    const auto salt = hshield::fromHex(argv[4]);
    const auto iv = hshield::fromHex(argv[5]);
    hshield::Header header;
    if (!salt || !iv || salt->size() != header.salt.size() || iv->size() != header.iv.size()) {
      return fail("the salt takes 16 bytes and the IV 12");
    }
    std::copy(salt->begin(), salt->end(), header.salt.begin());
    std::copy(iv->begin(), iv->end(), header.iv.begin());
    hshield::Bytes container;
    hshield::BufferWriter<hshield::Bytes> writer(container);
    hshield::SpanReader reader(hshield::asBytes(input));
    const auto sealed =
        hshield::encryptFileStreamWith({argv[2], argv[3]}, reader, writer, kPassword, header);
    if (!sealed) return fail(sealed.error());
    std::cout.write(reinterpret_cast<const char*>(container.data()),
                    static_cast<std::streamsize>(container.size()));
    return 0;
  }
  return fail("usage: text SALT-HEX IV-HEX | file NAME TYPE SALT-HEX IV-HEX (input on stdin)");
}
