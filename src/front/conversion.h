// One file of the texture round trip converted, a DDS file's picture made or a picture
// made back into its DDS file: how it ended, why, and the sentence that tells it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/words.h"
#include "texture/dds_shape.h"

namespace ldporter {

enum class ConversionOutcome {
  kWritten,
  kRefused,     // a file that is not taken
  kFailed,      // a file that could not be read or written, or memory
  kKeptEdited,  // a picture edited since it was made, left as it is
};

struct Conversion {
  std::wstring Dds;
  std::wstring Png;
  ConversionOutcome Outcome = ConversionOutcome::kWritten;
  const char* Reason = nullptr;   // the stable name of why, unless written
  std::optional<DdsShape> Shape;  // of the DDS file, once it is read
  std::wstring Message;           // the sentence that tells it
  std::vector<std::wstring> Warnings;
  // Of a picture made back into its DDS file: whether a DXT1 texture's picture had pixels
  // that are not opaque; why the DDS file beside it cannot be read; the picture's size
  // when it is not the DDS file's; whether an opaque picture made a texture with
  // transparency opaque.
  std::optional<bool> AlphaDropped;
  const char* DdsReason = nullptr;
  std::optional<std::uint32_t> PngWidth;
  std::optional<std::uint32_t> PngHeight;
  std::optional<bool> TransparencyLost;
};

// `conversion` ended, not written: why, and the sentence that tells it, which may be
// worded from the conversion's own fields (taken from it only once every argument is made).
Conversion Ended(Conversion& conversion, ConversionOutcome outcome, const char* reason, std::wstring message);

// How many files a run converted, refused and could not read or write.
std::wstring DescribeConversionCounts(const Words& say, std::uint64_t written, std::uint64_t refused,
                                      std::uint64_t failed);

// How many edited pictures a run kept.
std::wstring DescribeKeptPictures(const Words& say, std::uint64_t kept);

// A folder searched for DDS files that holds none.
std::wstring DescribeNoDdsBelow(const Words& say, std::wstring_view folder);

}  // namespace ldporter
