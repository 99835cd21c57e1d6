// One texture of an entry replaced from a file chosen by the user: a PNG picture, made
// into the texture's DDS file as ldkit dds makes it, or a DDS file of the texture's shape;
// then the entry packed as ldkit pack packs it, with every other texture as export cuts
// it out, and written whole into the Import folder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/workspace.h"
#include "front/texture_folder.h"
#include "front/words.h"

namespace ldporter {

enum class TextureReplaceOutcome {
  kWritten,
  kUnchanged,  // the file gives the texture the bytes it has, so nothing is written
  kRefused,    // nothing is written
  kFailed,     // a file that could not be read or written, or memory
};

struct TextureReplaced {
  TextureReplaceOutcome Outcome = TextureReplaceOutcome::kFailed;
  std::vector<std::wstring> Lines;     // what was done, or why not
  std::vector<std::wstring> Warnings;  // of a picture taken with a loss (its transparency)
};

struct TextureToReplace {
  std::uint32_t Entry = 0;
  TextureFileName Texture;  // as export names its DDS file
  std::wstring Source;      // the PNG or DDS file (a name ending in .dds is a DDS file)
  std::wstring ImportFile;  // where the packed entry goes
};

// `content`: the decoded entry the texture is replaced in. Import/<name>/ is made where
// it is missing.
TextureReplaced ReplaceTexture(std::span<const std::uint8_t> content, const TextureToReplace& request,
                               const Workspace& folders, const Words& say);

// "texture 0_1 of entry 12": how a texture that has no file of its own is named.
std::wstring DescribeTexture(const Words& say, std::uint32_t entry, const TextureFileName& texture);

}  // namespace ldporter
