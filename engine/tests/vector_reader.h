#pragma once

#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/secure.h"

// Reads the golden vector files of tests/vectors/ (their format is described in its README).
namespace hshield::testing {

json::Value loadVectorFile(const std::string& name);

// A text of a case: a JSON string, or {"utf16": [units]} converted to UTF-8 with U+FFFD for each
// unpaired surrogate.
std::string text(const json::Value& v);

Bytes bytesFromHex(std::string_view hex);
std::string sha256Hex(ByteView data);

}  // namespace hshield::testing
