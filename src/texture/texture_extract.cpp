/*
 * Writes the textures of a container as DDS files, one at a time while the container is walked.
 * Each layout is built into a complete file in memory before its file is created, and a failure is
 * reported without ending the walk.
 */
#include "texture/texture_extract.h"

#include <optional>
#include <vector>

#include "common/workspace.h"
#include "platform/platform.h"
#include "texture/dds_file.h"
#include "texture/texture_census.h"

namespace ldporter {
namespace {

// <sub>_<index>.dds, in plain decimal.
std::wstring TextureFileName(std::uint32_t subNumber, std::uint32_t index) {
  // The index is the place in the offset table, so skipped textures leave gaps: with texture 1
  // passed over, sub 3 gives 3_0.dds and 3_2.dds.
  return std::to_wstring(subNumber) + L"_" + std::to_wstring(index) + L".dds";
}

bool WriteTextureFile(const std::wstring& entryDir, const std::wstring& fileName, std::span<const std::uint8_t> bytes) {
  // Made at the first write, so an entry without a texture to write gets no directory.
  MakeDirectoryIfMissing(entryDir);
  const std::optional<platform::File> file =
      platform::File::Open(JoinPath(entryDir, fileName), platform::File::Mode::kCreateOrTruncate);
  if (!file) return false;
  file->WriteAt(0, bytes);  // a failed write leaves the file as far as it got, unreported
  return true;
}

}  // namespace

void ExtractTextures(std::span<const std::uint8_t> container, std::uint32_t entryNumber, std::uint32_t subNumber,
                     const std::wstring& textureDir, TextureReporter& reporter) {
  MakeDirectoryIfMissing(textureDir);
  const std::wstring entryDir = JoinPath(textureDir, std::to_wstring(entryNumber));
  WalkTextures(container, [&](const WalkedTexture& texture) {
    // Textures that are not laid out have no usable Layout, and are skipped without a report.
    if (texture.Spot != TextureSpot::kLaidOut) return;
    const std::optional<std::vector<std::uint8_t>> file = BuildDdsFile(container, texture.Layout);
    if (!file) {
      reporter.TextureFailed(TextureFailure::kNoMemory);
    } else if (!WriteTextureFile(entryDir, TextureFileName(subNumber, texture.Index), *file)) {
      reporter.TextureFailed(TextureFailure::kFileNotCreated);
    } else {
      reporter.TextureWritten();
    }
  });
}

}  // namespace ldporter
