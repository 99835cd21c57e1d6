/*
 * Replaces one texture by packing the whole entry again. CutTextures first cuts the entry into DDS
 * files held in memory; ReplaceTexture then reads the chosen file, turns a picture into a DDS file
 * where needed, and hands PackTextures the full set with the chosen bytes in their place. The
 * results are counted and put into words, and the import file is written only if at least one
 * texture was replaced. Spans carry the DDS bytes, so the buffers behind them must outlive the
 * packing.
 */
#include "front/texture_replacement.h"

#include <algorithm>
#include <optional>

#include "front/conversion.h"
#include "front/dds_conversion.h"
#include "front/pack_words.h"
#include "front/whole_files.h"
#include "texture/container_scan.h"
#include "texture/dds_file.h"
#include "texture/texture_census.h"
#include "texture/texture_pack.h"

namespace ldporter {
namespace {

struct CutTexture {
  TextureFileName Name;
  std::vector<std::uint8_t> Dds;  // as export writes it
};

// Every texture export cuts out of the entry, as it writes them; nothing for want of memory.
std::optional<std::vector<CutTexture>> CutTextures(std::span<const std::uint8_t> content) {
  std::vector<CutTexture> cut;
  // The callback can only end its own step of the walk, so a failed build is noted here and the
  // whole list is dropped after the loop. A list with gaps would look to ReplaceTexture as if the
  // entry lacked those textures.
  bool whole = true;
  for (const ContainerSlice& slice : FindTextureContainers(content)) {
    const std::span<const std::uint8_t> container = content.subspan(slice.Offset, slice.Size);
    WalkTextures(container, [&](const WalkedTexture& texture) {
      // Textures in any other spot are left out, so a request that names one finds no target in
      // ReplaceTexture.
      if (texture.Spot != TextureSpot::kLaidOut) return;
      std::optional<std::vector<std::uint8_t>> file = BuildDdsFile(container, texture.Layout);
      if (!file) {
        whole = false;
        return;
      }
      cut.push_back({{slice.SubNumber, texture.Index}, std::move(*file)});
    });
  }
  if (!whole) return std::nullopt;
  return cut;
}

TextureReplaced Ended(TextureReplaceOutcome outcome, std::vector<std::wstring> lines,
                      std::vector<std::wstring> warnings = {}) {
  return {outcome, std::move(lines), std::move(warnings)};
}

bool SameName(const TextureFileName& a, const TextureFileName& b) {
  return a.SubNumber == b.SubNumber && a.Index == b.Index;
}

}  // namespace

std::wstring DescribeTexture(const Words& say, std::uint32_t entry, const TextureFileName& texture) {
  const std::wstring name = std::to_wstring(texture.SubNumber) + L"_" + std::to_wstring(texture.Index);
  return say(L"texture {} of entry {}", L"贴图 {}（条目 {}）", {name, std::to_wstring(entry)});
}

TextureReplaced ReplaceTexture(std::span<const std::uint8_t> content, const TextureToReplace& request,
                               const Workspace& folders, const Words& say) {
  const std::wstring textureName = DescribeTexture(say, request.Entry, request.Texture);
  const std::wstring entryNumber = std::to_wstring(request.Entry);
  // Shared by the two steps that can run out of memory on the entry itself, cutting and packing.
  const auto noMemory = [&] {
    return Ended(TextureReplaceOutcome::kFailed,
                 {say(L"Not enough memory to pack entry {}.", L"内存不足，无法打包条目 {}。", {entryNumber})});
  };
  std::optional<std::vector<CutTexture>> textures = CutTextures(content);
  if (!textures) return noMemory();
  // May be end(), when the entry has no such texture. That does not end the run here: the request
  // still goes to PackTextures, whose result says what is wrong with it.
  const auto target = std::find_if(textures->begin(), textures->end(),
                                   [&](const CutTexture& cut) { return SameName(cut.Name, request.Texture); });
  const FileRead source = ReadWholeFile(request.Source);
  if (source.Outcome != FileReadOutcome::kRead) {
    return Ended(TextureReplaceOutcome::kFailed, {DescribeFileRead(say, source.Outcome, request.Source)});
  }

  // The DDS file the texture is to have: the one chosen, or the one made from the picture.
  std::vector<std::uint8_t> made;
  std::vector<std::wstring> warnings;
  // Views `source` or `made`, so neither may be changed or go out of scope before PackTextures has
  // run.
  std::span<const std::uint8_t> dds = source.Bytes;
  // A picture needs the texture's present DDS file to be made into one like it. Without a target
  // it stays unconverted, and its raw bytes go on under the requested name.
  if (!EndsWithIgnoringCase(request.Source, L".dds") && target != textures->end()) {
    Conversion conversion;
    conversion.Png = request.Source;
    // The texture has no DDS file on disk, so its description stands where a path would.
    conversion.Dds = textureName;
    conversion = MakeDdsFromPicture(std::move(conversion), source.Bytes, target->Dds, say, made);
    switch (conversion.Outcome) {
      case ConversionOutcome::kWritten: break;
      case ConversionOutcome::kRefused:
        return Ended(TextureReplaceOutcome::kRefused,
                     {conversion.Message,
                      DescribePackedEntry(say, EntryOutcome::kRefused, request.Entry, {0, 0, 1}, request.ImportFile)});
      case ConversionOutcome::kFailed:
      case ConversionOutcome::kKeptEdited: return Ended(TextureReplaceOutcome::kFailed, {conversion.Message});
    }
    warnings = std::move(conversion.Warnings);
    dds = made;
  }

  // Every texture goes with the bytes export gives it, so that two names of one texture
  // are judged as ldkit pack judges the files of the texture folder.
  std::vector<TextureReplacement> replacements;
  // Runs parallel to `replacements`: results are matched to names by index below, so the two must
  // grow together and in the same order.
  std::vector<std::wstring> names;
  for (const CutTexture& cut : *textures) {
    const bool chosen = SameName(cut.Name, request.Texture);
    // The other textures are passed as spans into `textures`, which must stay unchanged until the
    // packing is done.
    replacements.push_back({cut.Name.SubNumber, cut.Name.Index, chosen ? dds : std::span<const std::uint8_t>(cut.Dds)});
    names.push_back(chosen ? request.Source : DescribeTexture(say, request.Entry, cut.Name));
  }
  // The loop above found no cut texture of this name, so the request is added last, to get a
  // result of its own.
  if (target == textures->end()) {
    replacements.push_back({request.Texture.SubNumber, request.Texture.Index, dds});
    names.push_back(request.Source);
  }
  const PackedEntry packed = PackTextures(content, replacements);
  if (packed.Outcome == PackOutcome::kNoMemory) return noMemory();

  std::vector<std::wstring> lines;
  PackedCounts counts;
  for (std::size_t i = 0; i < packed.Results.size(); ++i) {
    const ReplacementResult& result = packed.Results[i];
    switch (result.Outcome) {
      case ReplacementOutcome::kReplaced: ++counts.Replaced; break;
      case ReplacementOutcome::kUnchanged: ++counts.Unchanged; break;
      default: {
        ++counts.Refused;
        // OverlapsWith is used as an index into `names`, and only for this outcome; for the others
        // a null pointer is passed instead.
        const bool overlaps = result.Outcome == ReplacementOutcome::kOverlapsOther;
        lines.push_back(DescribeJudgedTexture(say, names[i], result, overlaps ? &names[result.OverlapsWith] : nullptr));
      }
    }
  }
  // The summary goes after the lines for the single textures, so the reasons are read first.
  if (packed.Outcome == PackOutcome::kRefused) {
    lines.push_back(DescribePackedEntry(say, EntryOutcome::kRefused, request.Entry, counts, request.ImportFile));
    return Ended(TextureReplaceOutcome::kRefused, std::move(lines));
  }
  // A chosen DDS file equal to the one cut out ends here, with Replaced at 0. No folder is made,
  // and warnings from a picture are not passed on.
  if (counts.Replaced == 0) {
    return Ended(TextureReplaceOutcome::kUnchanged,
                 {DescribePackedEntry(say, EntryOutcome::kUnchanged, request.Entry, counts, request.ImportFile)});
  }
  // Made only now, so that the endings above leave no new folders behind. No result is looked at
  // here; a folder that is still missing shows as a failed write below.
  MakeDirectoryIfMissing(folders.ImportRoot);
  MakeDirectoryIfMissing(folders.ImportDir);
  if (const FileWriteOutcome wrote = WriteWholeFile(request.ImportFile, packed.Entry);
      wrote != FileWriteOutcome::kWritten) {
    return Ended(TextureReplaceOutcome::kFailed, {DescribeFileWrite(say, wrote, request.ImportFile)});
  }
  return Ended(TextureReplaceOutcome::kWritten,
               {DescribePackedEntry(say, EntryOutcome::kWritten, request.Entry, counts, request.ImportFile)},
               std::move(warnings));
}

}  // namespace ldporter
