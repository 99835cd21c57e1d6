// Texture containers (magic "GT1G0600") to DDS files below a texture directory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ldporter {

enum class TextureFailure {
  kFileNotCreated,  // the DDS file could not be created
  kNoMemory,        // the file's bytes could not be held
};

// Hears of each texture that could not be written, and, for a front end that counts them,
// of each one that was; extraction goes on with the next.
class TextureReporter {
 public:
  virtual void TextureFailed(TextureFailure failure) = 0;
  virtual void TextureWritten() {}

 protected:
  ~TextureReporter() = default;
};

// Writes every texture of a supported kind in `container` to
// <textureDir>/<entryNumber>/<subNumber>_<index>.dds, making the directories where
// missing. Never reads outside `container`.
void ExtractTextures(std::span<const std::uint8_t> container, std::uint32_t entryNumber, std::uint32_t subNumber,
                     const std::wstring& textureDir, TextureReporter& reporter);

}  // namespace ldporter
