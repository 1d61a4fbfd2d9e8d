#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/result.h"
#include "engine/stream.h"

namespace hshield {

// Runs `use` over `n` bytes of the regular file `fd` from position `at`, seen through a mapping
// made for the call (its pages read in one go), with `used` set to what `use` returned. A page of
// the view that faults because another process cut the file short (SIGBUS) ends the call early
// instead of the process. The first use installs a SIGBUS handler for the process, which hands
// every other SIGBUS on to the handler before it (or the default: the process ends). On Windows
// nothing is mapped: always `unmappable`.
enum class MappedUse { used, cutShort, unmappable };
MappedUse useMapped(int fd, std::uint64_t at, std::size_t n, const Reader::Use& use,
                    Result<void>& used);

}  // namespace hshield
