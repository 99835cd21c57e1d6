// SHA-256 over 64 MiB of noise, fed in pieces of the size given: the copy's pieces of a
// few MiB, and small ones, where the cost of each call shows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "common/hashed_copy.h"
#include "common/sha256.h"
#include "support/sample_content.h"

namespace ldporter {
namespace {

constexpr std::size_t kMessageSize = std::size_t{64} << 20;

const std::vector<std::uint8_t>& Message() {
  static const std::vector<std::uint8_t> kMessage = testing::NoiseContent(kMessageSize, 1);
  return kMessage;
}

void Sha256InPieces(benchmark::State& state) {
  const auto pieceSize = static_cast<std::size_t>(state.range(0));
  const std::span<const std::uint8_t> message(Message());
  for (auto _ : state) {
    Sha256 hash;
    for (std::size_t at = 0; at < message.size(); at += pieceSize) hash.Update(message.subspan(at, pieceSize));
    benchmark::DoNotOptimize(hash.Final());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message.size()));
}

BENCHMARK(Sha256InPieces)
    ->ArgName("piece")
    ->Arg(64)
    ->Arg(4096)
    ->Arg(static_cast<std::int64_t>(kHashedCopyPieceSize))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ldporter

BENCHMARK_MAIN();
