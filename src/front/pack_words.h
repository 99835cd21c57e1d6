// Packing an entry with its DDS files, in the user's words: each file as it is judged, a
// picture that is not its DDS file's, and how the entry ended.
#pragma once

#include <cstdint>
#include <string>

#include "front/entry_pack.h"
#include "front/words.h"
#include "texture/texture_pack.h"

namespace ldporter {

// A file in the texture folder whose name export does not give.
std::wstring DescribePassedOverTexture(const Words& say, const std::wstring& path);

// "<file>: replaced.", "<file>: unchanged." or why it is refused. `overlapped`: for
// kOverlapsOther, the path of the file whose pixels it disagrees with.
std::wstring DescribeJudgedTexture(const Words& say, const std::wstring& path, const ReplacementResult& result,
                                   const std::wstring* overlapped);

// The PNG beside a DDS file is not its picture: what to do about it.
std::wstring DescribePictureDiffers(const Words& say, const std::wstring& png, const std::wstring& dds);

struct PackedCounts {
  std::uint64_t Replaced = 0;
  std::uint64_t Unchanged = 0;
  std::uint64_t Refused = 0;
};

// How an entry written, unchanged or refused ended; the other outcomes carry their own
// sentence.
std::wstring DescribePackedEntry(const Words& say, EntryOutcome outcome, std::uint32_t entry,
                                 const PackedCounts& counts, const std::wstring& importFile);

}  // namespace ldporter
