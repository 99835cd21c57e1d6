// Independent DDS readers from Debian's packages (Pillow and nvddsinfo, driven by
// tests/texture/dds_reader_check.py and tests/texture/pillow_levels.py), for checking the
// DDS files the program writes and the pixels it decodes from them. Available to native
// test binaries only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ldporter::testing {

struct DdsReaderVerdict {
  int ExitCode = -1;   // 0 when the readers see what `expected` says
  std::string Output;  // what disagreed
};

// `expected`: "WIDTH HEIGHT MIPMAPS FORMAT COLOUR...", as dds_reader_check.py takes it.
DdsReaderVerdict CheckWithDdsReaders(const std::filesystem::path& file, const std::string& expected);

struct PillowLevels {
  int ExitCode = -1;   // 0 when Pillow decoded every level
  std::string Output;  // what went wrong
  // The levels one after the other, each row by row, R, G, B, A a pixel.
  std::vector<std::uint8_t> Pixels;
};

// The first `levelCount` levels of a DXT1, DXT5 or 32-bit DDS file as Pillow decodes
// them, or the pixels of a PNG file (one level). `scratch` is a file the decoded pixels
// pass through.
PillowLevels DecodeWithPillow(const std::filesystem::path& file, std::uint32_t levelCount,
                              const std::filesystem::path& scratch);

}  // namespace ldporter::testing
