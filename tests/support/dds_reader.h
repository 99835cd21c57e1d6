// Independent DDS readers from Debian's packages (Pillow and nvddsinfo, driven by
// tests/texture/dds_reader_check.py), for checking the DDS files the program writes.
// Available to native test binaries only.
#pragma once

#include <filesystem>
#include <string>

namespace ldporter::testing {

struct DdsReaderVerdict {
  int ExitCode = -1;   // 0 when the readers see what `expected` says
  std::string Output;  // what disagreed
};

// `expected`: "WIDTH HEIGHT MIPMAPS FORMAT COLOUR...", as dds_reader_check.py takes it.
DdsReaderVerdict CheckWithDdsReaders(const std::filesystem::path& file, const std::string& expected);

}  // namespace ldporter::testing
