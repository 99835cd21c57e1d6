// Textures of a decoded entry replaced by DDS files: the way back for the DDS files that
// export cut out of it. Prints nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "texture/dds_parser.h"

namespace ldporter {

// A DDS file for the texture that export named <SubNumber>_<Index>.dds.
struct TextureReplacement {
  std::uint32_t SubNumber = 0;
  std::uint32_t Index = 0;
  std::span<const std::uint8_t> Dds;
};

enum class ReplacementOutcome {
  kUnchanged,  // the DDS file carries the texture's bytes as they are
  kReplaced,
  kNoSuchTexture,    // export writes no DDS file of that sub-number and index
  kUnreadableDds,    // ParseDds refuses the file
  kOtherFormat,      // DXT1, DXT5 or RGBA other than the texture's
  kOtherSize,        // another width or height
  kOtherLevelCount,  // another number of levels
  kSameTexture,      // an earlier replacement of the list is for the same texture
  kOverlapsOther,    // its payload shares bytes of the entry with another's (OverlapsWith),
                     // and the two files give those bytes different values
};

struct ReplacementResult {
  ReplacementOutcome Outcome = ReplacementOutcome::kNoSuchTexture;
  DdsParseOutcome DdsParse = DdsParseOutcome::kParsed;  // why the file is unreadable
  DdsShape Texture;                                     // the texture's, once it is found
  DdsShape File;                                        // the file's, once it is read
  std::size_t OverlapsWith = 0;                         // kOverlapsOther: that replacement's index
};

enum class PackOutcome {
  kPacked,
  kRefused,   // a replacement was refused, so that no entry is written half packed
  kNoMemory,  // the packed entry could not be had
};

struct PackedEntry {
  PackOutcome Outcome = PackOutcome::kRefused;
  std::vector<ReplacementResult> Results;  // one per replacement, in their order
  std::vector<std::uint8_t> Entry;         // when packed: with every replacement made
};

// The payload replaced is what export copied into the texture's DDS file: every level of
// a block-compressed texture, the full-size level of a 32-bit one (levels it stores behind
// that stay as they are). Every other byte of the entry stays as it is. Containers are
// found as export finds them. Two textures of a container may share their bytes (a table
// that names one texture twice): their files must then agree on those bytes, or both are
// refused, so that no edit is silently lost.
PackedEntry PackTextures(std::span<const std::uint8_t> entry, std::span<const TextureReplacement> replacements);

}  // namespace ldporter
