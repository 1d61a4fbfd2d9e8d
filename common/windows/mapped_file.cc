#include "common/mapped_file.h"

namespace hshield {

// Never mapped on Windows: the reader reads and copies instead. Under wine a 256 MiB file read in
// the engine's 1 MiB pieces went as fast through positioned reads as through a view mapped per
// piece (≈ 4.2 GB/s each, warm cache), and a view's in-page error (a network or removable drive
// failing) can only be caught by resuming from an exception handler, which nothing here could
// exercise.
MappedUse useMapped(int, std::uint64_t, std::size_t, const Reader::Use&, Result<void>&) {
  return MappedUse::unmappable;
}

}  // namespace hshield
