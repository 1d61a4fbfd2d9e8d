#include "common/mapped_file.h"

namespace hshield {

MappedUse useMapped(int, std::uint64_t, std::size_t, const Reader::Use&, Result<void>&) {
  return MappedUse::unmappable;
}

}  // namespace hshield
