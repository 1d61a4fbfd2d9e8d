#pragma once

#include "engine/aead.h"
#include "engine/result.h"
#include "engine/stream.h"

// The container's chunk loops. A few buffers of kChunkSize take turns: this thread reads a chunk
// into one and runs the cipher over it in place while a second thread writes out the chunks
// before it from the others. Reading and the cipher on one side and writing on the other split
// the work about evenly. A source that lends its bytes (Reader::lend()) is not copied into the
// buffer first: the cipher reads it where it lies and writes into the buffer. A short read or
// lend marks the end of the source (readFull() only returns less than asked for there).
namespace hshield {

// Seals everything `contents` holds into `out`; the caller finishes the tag.
Result<void> sealChunks(GcmStream& gcm, Reader& contents, Writer& out);

// Opens the rest of `in`, handing the unauthenticated plaintext to `sink` as it comes. The last
// 16 bytes of the source are the tag, which this returns for the caller to check.
Result<Tag> openChunks(GcmStream& gcm, Reader& in, Writer& sink);

}  // namespace hshield
