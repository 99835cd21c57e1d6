// Writes the demo's sample LINKDATA archive: make_sample_archive <file>
#include <cstdio>
#include <exception>

#include "support/sample_archive.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <archive file to write>\n", argv[0]);
    return 2;
  }
  try {
    ldporter::testing::SampleArchive().WriteTo(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
    return 1;
  }
  return 0;
}
