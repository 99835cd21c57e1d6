// What ldkit png and ldkit dds tell of each file they convert: a line as each file is
// done, or one JSON document at the end, and the exit status. The document names its
// counts before its files, so it keeps, until the end, a few fields of each file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit_command.h"
#include "texture/dds_shape.h"

namespace ldporter::kit {

enum class ConversionOutcome {
  kWritten,
  kRefused,     // a file the command does not take: status 1
  kFailed,      // a file that could not be read or written, or memory: status 2
  kKeptEdited,  // png: a picture edited since it was made, left as it is
};

struct Conversion {
  std::wstring Dds;
  std::wstring Png;
  ConversionOutcome Outcome = ConversionOutcome::kWritten;
  const char* Reason = nullptr;   // the stable name of why, unless written
  std::optional<DdsShape> Shape;  // of the DDS file, once it is read
  std::wstring Message;           // the line that tells it
  std::vector<std::wstring> Warnings;
  // Further JSON keys of dds: whether a DXT1 texture's picture had pixels that are not
  // opaque; why the DDS file beside it cannot be read; the picture's size when it is not
  // the DDS file's; whether an opaque picture made a texture with transparency opaque.
  std::optional<bool> AlphaDropped;
  const char* DdsReason = nullptr;
  std::optional<std::uint32_t> PngWidth;
  std::optional<std::uint32_t> PngHeight;
  std::optional<bool> TransparencyLost;
};

// `conversion` ended, not written: why, and the line that tells it, which may be worded
// from the conversion's own fields (taken from it only once every argument is made).
Conversion Ended(Conversion& conversion, ConversionOutcome outcome, const char* reason, std::wstring message);

class ConversionReport {
 public:
  ConversionReport(KitContext& context, bool json) : context_(context), json_(json) {}

  void Add(Conversion conversion);

  // A path that names nothing to convert.
  void Missing(const std::wstring& path);
  // A pattern with wildcards that names no file.
  void Unmatched(const std::wstring& pattern);

  // The JSON document, or a line of the counts.
  void Finish();

 private:
  KitContext& context_;
  bool json_;
  std::vector<Conversion> files_;  // for JSON, without their lines
  std::size_t counts_[4] = {};     // by ConversionOutcome
};

}  // namespace ldporter::kit
