// The all-core encode bound of a set of files: every 32768-byte piece of each file
// compressed at level 9 by plain zlib, the pieces shared out among one thread per
// processor, the files read into memory first. Import is measured against it.
//   archive_encode_bound <file>...
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "archive/codec/entry_codec.h"
#include "support/temp_dir.h"

namespace {

struct Piece {
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <file>...\n", argv[0]);
    return 2;
  }
  std::vector<std::vector<std::uint8_t>> files;
  std::vector<Piece> pieces;
  for (int i = 1; i < argc; ++i) files.push_back(ldporter::testing::ReadFileBytes(argv[i]));
  for (const std::vector<std::uint8_t>& file : files) {
    for (std::size_t at = 0; at < file.size(); at += ldporter::kEncodePieceSize) {
      pieces.push_back({file.data() + at, std::min(ldporter::kEncodePieceSize, file.size() - at)});
    }
  }

  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const unsigned threadCount = std::max(1U, std::thread::hardware_concurrency());
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < threadCount; ++t) {
    threads.emplace_back([&] {
      std::vector<std::uint8_t> out(compressBound(ldporter::kEncodePieceSize));
      for (std::size_t i = next++; i < pieces.size(); i = next++) {
        uLongf length = static_cast<uLongf>(out.size());
        if (compress2(out.data(), &length, pieces[i].Data, static_cast<uLong>(pieces[i].Size), 9) != Z_OK) {
          failed = true;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (failed) {
    std::fprintf(stderr, "%s: zlib failed\n", argv[0]);
    return 1;
  }
  std::printf("encode_seconds=%.4f\nthreads=%u\n", seconds.count(), threadCount);
  return 0;
}
