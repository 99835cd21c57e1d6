// Writes a sample LINKDATA archive:
//   make_sample_archive <file>                         the demo's small archive
//   make_sample_archive --size=<MiB> [--many] <file>   a large archive of about that size,
//                                                      with the mix of a game's, or with
//                                                      --many, of many small entries among
//                                                      large ones (the benchmarks' archives)
//   make_sample_archive --entries=<N> <file>           N entries, nearly all empty: a large
//                                                      table over little data (the benchmark
//                                                      of ldkit's reports)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "support/many_entry_archive.h"
#include "support/mixed_archive.h"
#include "support/sample_archive.h"

namespace {

void PrintUsage(std::FILE* to, const char* program) {
  std::fprintf(to,
               "usage: %s [--size=<MiB> [--many] | --entries=<N>] <archive file to write>\n"
               "  without an option, the demo's small archive; with --size, a large archive of about that\n"
               "  size with the mix of a game's, or with --many, of many small entries among large ones\n"
               "  (the benchmarks' archives); with --entries, an archive of that many small entries\n"
               "  (the reports' benchmark)\n",
               program);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kSizeOption = "--size=";
  constexpr std::string_view kManyOption = "--many";
  constexpr std::string_view kEntriesOption = "--entries=";
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    PrintUsage(stdout, argv[0]);
    return 0;
  }
  const bool sized = argc >= 3 && std::string_view(argv[1]).starts_with(kSizeOption);
  const bool many = sized && argc == 4 && std::string_view(argv[2]) == kManyOption;
  const bool counted = argc == 3 && std::string_view(argv[1]).starts_with(kEntriesOption);
  // Any other option is a mistake, not the name of the file to write.
  if ((argc != 2 && !(sized && (argc == 3 || many)) && !counted) || std::string_view(argv[argc - 1]).starts_with("-")) {
    PrintUsage(stderr, argv[0]);
    return 2;
  }
  const char* path = argv[argc - 1];
  try {
    if (sized) {
      const unsigned long long mebibytes = std::strtoull(argv[1] + kSizeOption.size(), nullptr, 10);
      ldporter::testing::WriteMixedArchive(
          path, mebibytes * 1024 * 1024,
          many ? ldporter::testing::ArchiveMix::kManySmall : ldporter::testing::ArchiveMix::kGameLike);
    } else if (counted) {
      const unsigned long entries = std::strtoul(argv[1] + kEntriesOption.size(), nullptr, 10);
      ldporter::testing::WriteManyEntryArchive(path, static_cast<std::uint32_t>(entries));
    } else {
      ldporter::testing::SampleArchive().WriteTo(path);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", path, error.what());
    return 1;
  }
  return 0;
}
