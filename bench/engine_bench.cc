// Key derivation and streaming container throughput of the engine behind `hshield`. Figures
// only; nothing here asserts a speed.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/container.h"
#include "engine/kdf.h"
#include "engine/text_block.h"

namespace hshield {
namespace {

// Produces `size` bytes without holding them, like reading a large file.
class PatternReader final : public Reader {
 public:
  // left_ counts the bytes still to produce; each read fills at most that many with one constant
  // byte, and once it reaches 0 reads return 0, the end of input.
  explicit PatternReader(std::size_t size) : left_(size) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override {
    const std::size_t n = std::min(buf.size(), left_);
    std::fill_n(buf.begin(), n, std::uint8_t{0x5A});
    left_ -= n;
    return n;
  }

 private:
  std::size_t left_;
};

// Keeps only a running total, so neither side of the stream benchmark holds the data and the
// figure is the engine's work alone.
class CountingWriter final : public Writer {
 public:
  Result<void> write(ByteView data) override {
    bytes += data.size();
    return {};
  }
  std::size_t bytes = 0;
};

void BM_DeriveKey(benchmark::State& state) {
  const std::uint8_t salt[16] = {};
  for (auto _ : state) benchmark::DoNotOptimize(deriveKey("correct horse 7!", salt));
}
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond);

void BM_EncryptText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(encryptText("Attack at dawn.", "pw"));
}
BENCHMARK(BM_EncryptText)->Unit(benchmark::kMillisecond);

void BM_EncryptStream(benchmark::State& state) {
  // Arg gives the plaintext size: 64 << 20 is 67108864 bytes and 256 << 20 is 268435456. A fresh
  // reader and writer are made on each iteration because the reader is used up.
  const auto size = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    PatternReader in(size);
    CountingWriter out;
    if (!encryptFileStream({"big.bin", ""}, in, out, "pw").ok()) state.SkipWithError("failed");
  }
  // Throughput is counted in plaintext bytes, iterations times size, so the encrypt and decrypt
  // figures compare directly.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_EncryptStream)->Arg(64 << 20)->Arg(256 << 20)->Unit(benchmark::kMillisecond);

void BM_DecryptStream(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  // The container is built once, before the timed loop, so that only decryption is measured; each
  // iteration reads it again from the start through a new SpanReader.
  Bytes container;
  {
    PatternReader in(size);
    BufferWriter<Bytes> out(container);
    if (!encryptFileStream({"big.bin", ""}, in, out, "pw").ok()) state.SkipWithError("failed");
  }
  for (auto _ : state) {
    SpanReader in(container);
    CountingWriter out;
    if (!decryptFileStream(in, "pw", out).ok()) state.SkipWithError("failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_DecryptStream)->Arg(64 << 20)->Arg(256 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hshield

BENCHMARK_MAIN();
