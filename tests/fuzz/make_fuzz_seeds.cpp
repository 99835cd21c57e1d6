// Writes the seed inputs of the fuzz targets, one folder per target:
// make_fuzz_seeds <folder>. The build runs it, so the seeds follow the builders.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "support/fuzz_seeds.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    for (const auto& [target, seeds] : ldporter::testing::FuzzSeedsByTarget()) {
      std::filesystem::create_directories(folder / target);
      for (const auto& [name, bytes] : seeds) ldporter::testing::WriteFileBytes(folder / target / name, bytes);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
