// The file-name rule against its golden table, tests/vectors/safe-names.json.
#include "engine/safe_name.h"

#include <gtest/gtest.h>

#include "engine/utf8.h"
#include "vector_reader.h"

namespace hshield {
namespace {

// Each case name is decoded from hex when nameHex is present, so a case can supply any byte
// sequence; otherwise it is read as text.
TEST(SafeFileName, GoldenTable) {
  const json::Value file = testing::loadVectorFile("safe-names.json");
  EXPECT_EQ(testing::text(*file.member("fallback")), kFallbackFileName);
  // maxBytes is stored as a JSON number and read through its text.
  EXPECT_EQ(std::stoul(file.member("maxBytes")->text), kMaxFileNameBytes);
  const auto& cases = file.member("cases")->items;
  ASSERT_GE(cases.size(), 40u);
  for (const json::Value& c : cases) {
    const json::Value* hex = c.member("nameHex");
    const std::string name = hex != nullptr
                                 ? std::string(asText(testing::bytesFromHex(testing::text(*hex))))
                                 : testing::text(*c.member("name"));
    SCOPED_TRACE(testing::text(*c.member("why")));
    const std::string safe = safeFileName(name);
    EXPECT_EQ(safe, testing::text(*c.member("safe")));
    // A reduced name is reduced already.
    EXPECT_EQ(safeFileName(safe), safe);
    // The result is well-formed UTF-8 for every case, including names given as arbitrary bytes.
    EXPECT_TRUE(utf8::isWellFormed(safe));
  }
}

}  // namespace
}  // namespace hshield
