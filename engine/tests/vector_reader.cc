/*
 * Turns the golden vector files into values the tests can compare. loadVectorFile reads a named
 * file under HS_VECTORS_DIR and parses it, throwing on any failure so a broken vector stops the
 * test. text, bytesFromHex and sha256Hex then convert a case's fields into UTF-8 strings, bytes
 * and hex digests.
 */
#include "vector_reader.h"

#include <openssl/evp.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/hex.h"
#include "engine/utf8.h"

namespace hshield::testing {

json::Value loadVectorFile(const std::string& name) {
  const std::string path = std::string(HS_VECTORS_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  auto v = json::parse(ss.str());
  if (!v) throw std::runtime_error("not JSON: " + path);
  return std::move(*v);
}

std::string text(const json::Value& v) {
  if (v.kind == json::Value::Kind::kString) return v.text;
  const json::Value* units = v.member("utf16");
  if (units == nullptr) throw std::runtime_error("a text is neither a string nor utf16");
  std::string out;
  const auto& items = units->items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto u = static_cast<char32_t>(std::stoul(items[i].text));
    // A high unit joins with the next unit only when that unit is low: for 0xD83D, 0xDE42 the code
    // point is 0x10000 + (0x3D << 10) + 0x242 = 0x1F642. A high unit followed by anything else is
    // replaced, and the next unit is read on its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < items.size()) {
      const auto low = static_cast<char32_t>(std::stoul(items[i + 1].text));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    utf8::append(out, u >= 0xD800 && u <= 0xDFFF ? utf8::kReplacement : u);
  }
  return out;
}

Bytes bytesFromHex(std::string_view hex) {
  auto b = fromHex(hex);
  if (!b) throw std::runtime_error("bad hex in a vector");
  return Bytes(b->begin(), b->end());
}

std::string sha256Hex(ByteView data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // A SHA-256 digest fills len bytes of md, and those bytes are returned as hex.
  EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr);
  return toHex({md, len});
}

}  // namespace hshield::testing
