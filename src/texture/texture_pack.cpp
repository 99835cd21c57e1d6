#include "texture/texture_pack.h"

#include <algorithm>
#include <optional>

#include "common/byte_buffer.h"
#include "texture/container_scan.h"
#include "texture/dds_file.h"
#include "texture/texture_container.h"

namespace ldporter {
namespace {

struct TexturePlace {
  DdsShape Shape;
  std::size_t Offset = 0;  // of the payload, from the entry's start
  std::size_t Size = 0;
};

// Where the texture that export names <subNumber>_<index>.dds lies in the entry.
std::optional<TexturePlace> FindTexture(std::span<const std::uint8_t> entry,
                                        const std::vector<ContainerSlice>& containers, std::uint32_t subNumber,
                                        std::uint32_t index) {
  const auto slice = std::find_if(containers.begin(), containers.end(),
                                  [subNumber](const ContainerSlice& c) { return c.SubNumber == subNumber; });
  if (slice == containers.end()) return std::nullopt;
  const std::span<const std::uint8_t> container = entry.subspan(slice->Offset, slice->Size);
  const std::optional<TextureContainer> table = ReadTextureContainer(container);
  if (!table || index >= ReachableTextureCount(*table, container.size())) return std::nullopt;
  const std::optional<TextureHeader> header = ReadTextureHeader(container, *table, index);
  if (!header) return std::nullopt;
  const std::optional<TextureLayout> layout = LayOutTexture(*header, container.size());
  if (!layout) return std::nullopt;
  // The layout lies inside the container, and the container inside the entry.
  return TexturePlace{layout->Shape, slice->Offset + static_cast<std::size_t>(layout->PayloadStart),
                      static_cast<std::size_t>(layout->PayloadSize)};
}

ReplacementOutcome CompareShapes(const DdsShape& texture, const DdsShape& file) {
  if (file.Kind != texture.Kind) return ReplacementOutcome::kOtherFormat;
  if (file.Width != texture.Width || file.Height != texture.Height) return ReplacementOutcome::kOtherSize;
  if (file.LevelCount != texture.LevelCount) return ReplacementOutcome::kOtherLevelCount;
  return ReplacementOutcome::kReplaced;
}

bool IsEarlierReplacement(std::span<const TextureReplacement> replacements, std::size_t i) {
  return std::any_of(replacements.begin(), replacements.begin() + static_cast<std::ptrdiff_t>(i),
                     [&current = replacements[i]](const TextureReplacement& earlier) {
                       return earlier.SubNumber == current.SubNumber && earlier.Index == current.Index;
                     });
}

// The payload a replacement puts at its texture's place: new bytes, or the ones there.
struct PayloadWrite {
  std::size_t Replacement = 0;  // its index
  std::size_t Offset = 0;       // from the entry's start
  std::span<const std::uint8_t> Payload;

  std::size_t End() const { return Offset + Payload.size(); }
};

// What becomes of replacement i, and the write it makes when it is taken.
ReplacementResult JudgeReplacement(std::span<const std::uint8_t> entry, const std::vector<ContainerSlice>& containers,
                                   std::span<const TextureReplacement> replacements, std::size_t i,
                                   std::vector<PayloadWrite>& writes) {
  const TextureReplacement& replacement = replacements[i];
  ReplacementResult result;
  const std::optional<TexturePlace> place = FindTexture(entry, containers, replacement.SubNumber, replacement.Index);
  if (!place) return result;
  result.Texture = place->Shape;
  if (IsEarlierReplacement(replacements, i)) {
    result.Outcome = ReplacementOutcome::kSameTexture;
    return result;
  }
  const ParsedDds parsed = ParseDds(replacement.Dds);
  result.DdsParse = parsed.Outcome;
  if (parsed.Outcome != DdsParseOutcome::kParsed) {
    result.Outcome = ReplacementOutcome::kUnreadableDds;
    return result;
  }
  result.File = parsed.Shape;
  result.Outcome = CompareShapes(place->Shape, parsed.Shape);
  if (result.Outcome != ReplacementOutcome::kReplaced) return result;
  // The shapes are the same, and so are the sizes of the two payloads.
  const auto current = entry.subspan(place->Offset, place->Size);
  if (std::equal(parsed.Payload.begin(), parsed.Payload.end(), current.begin(), current.end())) {
    result.Outcome = ReplacementOutcome::kUnchanged;
  }
  writes.push_back({i, place->Offset, parsed.Payload});
  return result;
}

// Whether two writes give some byte of the entry different values.
bool Disagree(const PayloadWrite& a, const PayloadWrite& b) {
  const std::size_t from = std::max(a.Offset, b.Offset);
  const std::size_t to = std::min(a.End(), b.End());
  if (from >= to) return false;
  const auto aShared = a.Payload.subspan(from - a.Offset, to - from);
  const auto bShared = b.Payload.subspan(from - b.Offset, to - from);
  return !std::equal(aShared.begin(), aShared.end(), bShared.begin());
}

// Each write that disagrees with another refuses both; each names the first one it
// disagrees with.
void RefuseDisagreeingWrites(const std::vector<PayloadWrite>& writes, std::vector<ReplacementResult>& results) {
  const auto refuse = [&results](const PayloadWrite& self, const PayloadWrite& other) {
    ReplacementResult& result = results[self.Replacement];
    if (result.Outcome == ReplacementOutcome::kOverlapsOther) return;
    result.Outcome = ReplacementOutcome::kOverlapsOther;
    result.OverlapsWith = other.Replacement;
  };
  for (std::size_t a = 0; a < writes.size(); ++a) {
    for (std::size_t b = a + 1; b < writes.size(); ++b) {
      if (!Disagree(writes[a], writes[b])) continue;
      refuse(writes[a], writes[b]);
      refuse(writes[b], writes[a]);
    }
  }
}

bool IsRefused(const ReplacementResult& result) {
  return result.Outcome != ReplacementOutcome::kReplaced && result.Outcome != ReplacementOutcome::kUnchanged;
}

}  // namespace

PackedEntry PackTextures(std::span<const std::uint8_t> entry, std::span<const TextureReplacement> replacements) {
  const std::vector<ContainerSlice> containers = FindTextureContainers(entry);
  PackedEntry packed;
  std::vector<PayloadWrite> writes;
  for (std::size_t i = 0; i < replacements.size(); ++i) {
    packed.Results.push_back(JudgeReplacement(entry, containers, replacements, i, writes));
  }
  RefuseDisagreeingWrites(writes, packed.Results);
  if (std::any_of(packed.Results.begin(), packed.Results.end(), IsRefused)) return packed;
  std::optional<std::vector<std::uint8_t>> packedEntry = ZeroedVector(entry.size());
  if (!packedEntry) {
    packed.Outcome = PackOutcome::kNoMemory;
    return packed;
  }
  std::copy(entry.begin(), entry.end(), packedEntry->begin());
  for (const PayloadWrite& write : writes) {
    // The writes that share bytes agree on them, and unchanged ones write what is there.
    std::copy(write.Payload.begin(), write.Payload.end(),
              packedEntry->begin() + static_cast<std::ptrdiff_t>(write.Offset));
  }
  packed.Outcome = PackOutcome::kPacked;
  packed.Entry = std::move(*packedEntry);
  return packed;
}

}  // namespace ldporter
