// The entry codec on a 64 MiB entry of mixed content, at one thread and at every core the
// process may use, against a plain single-threaded zlib loop over the same pieces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "archive/codec/entry_codec.h"
#include "bench/plain_zlib.h"
#include "common/byte_buffer.h"
#include "common/thread_pool.h"
#include "platform/threads.h"
#include "support/chunked_entry_builder.h"
#include "support/sample_content.h"

namespace ldporter {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Texture blocks, mesh floats, text and noise, as a large entry of a game holds them.
const Bytes& PlainEntry() {
  static const Bytes plain = [] {
    Bytes all;
    for (const Bytes& part : {testing::BlockContent(24 * kMiB, 1), testing::MeshContent(20 * kMiB, 2),
                              testing::TextContent(12 * kMiB, 3), testing::NoiseContent(8 * kMiB, 4)}) {
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }();
  return plain;
}

// The entry as the archives hold it, made by zlib itself rather than by the code measured.
const Bytes& StoredEntry() {
  static const Bytes stored = testing::ChunkLikeTheArchives(PlainEntry());
  return stored;
}

void ReportBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(PlainEntry().size()));
}

void ZlibEncodeLoop(benchmark::State& state) {
  for (auto _ : state) {
    if (!bench::PlainZlibEncode(PlainEntry())) state.SkipWithError("compress2 failed");
  }
  ReportBytes(state);
}

void ZlibDecodeLoop(benchmark::State& state) {
  for (auto _ : state) {
    const Bytes plain = bench::PlainZlibDecode(StoredEntry());
    if (plain.size() != PlainEntry().size()) state.SkipWithError("uncompress failed");
    benchmark::DoNotOptimize(plain.data());
  }
  ReportBytes(state);
}

void EncodeEntryOnThreads(benchmark::State& state) {
  ThreadPool pool(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) {
    std::optional<EncodedEntry> entry = EncodeEntry(PlainEntry(), pool);
    if (!entry) state.SkipWithError("EncodeEntry failed");
    benchmark::DoNotOptimize(entry->Bytes.data());
  }
  ReportBytes(state);
}

void DecodeEntryOnThreads(benchmark::State& state) {
  ThreadPool pool(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) {
    DecodedEntry entry = DecodeEntry(StoredEntry(), pool);
    if (entry.Status != DecodeStatus::kOk) state.SkipWithError("DecodeEntry failed");
    benchmark::DoNotOptimize(entry.Bytes.data());
  }
  ReportBytes(state);
}

}  // namespace
}  // namespace ldporter

int main(int argc, char** argv) {
  using ldporter::DecodeEntryOnThreads, ldporter::EncodeEntryOnThreads, ldporter::ZlibDecodeLoop,
      ldporter::ZlibEncodeLoop;
  const auto cores = static_cast<std::int64_t>(ldporter::platform::AvailableProcessorCount());
  // Wall-clock time: the threads' work is what is measured, not the caller's.
  benchmark::RegisterBenchmark("ZlibEncodeLoop", ZlibEncodeLoop)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("EncodeEntry", EncodeEntryOnThreads)
      ->ArgName("threads")
      ->Arg(1)
      ->Arg(cores)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ZlibDecodeLoop", ZlibDecodeLoop)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DecodeEntry", DecodeEntryOnThreads)
      ->ArgName("threads")
      ->Arg(1)
      ->Arg(cores)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The entries are made before anything is timed.
  benchmark::DoNotOptimize(ldporter::StoredEntry().data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
