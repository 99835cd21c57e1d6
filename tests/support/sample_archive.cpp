#include "support/sample_archive.h"

#include <vector>

#include "support/sample_content.h"
#include "support/sub_file_table_builder.h"
#include "support/texture_container_builder.h"

namespace ldporter::testing {
namespace {

// A square block-compressed texture whose levels go through `colours`, one per level.
BuiltTexture MipMappedTexture(std::uint8_t formatCode, std::uint8_t sizeLog2,
                              const std::vector<std::uint16_t>& colours) {
  std::vector<Bytes> levels;
  for (std::size_t level = 0; level < colours.size(); ++level) {
    levels.push_back(formatCode == 8 ? SolidDxt5Block(static_cast<std::uint8_t>(0xFF - 0x20 * level), colours[level])
                                     : SolidDxt1Block(colours[level]));
  }
  const std::uint32_t side = 1U << sizeLog2;
  return MakeTexture(formatCode, sizeLog2, sizeLog2, static_cast<std::uint8_t>(colours.size()),
                     SolidMipChain(side, side, levels));
}

// A 32-bit texture with a colour gradient across it.
BuiltTexture GradientTexture(std::uint8_t sizeLog2) {
  const std::uint32_t side = 1U << sizeLog2;
  Bytes pixels;
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const Bytes pixel = Rgba32Pixel(static_cast<std::uint8_t>(255 * x / (side - 1)),
                                      static_cast<std::uint8_t>(255 * y / (side - 1)), 128, 255);
      pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    }
  }
  return MakeTexture(1, sizeLog2, sizeLog2, 1, pixels);
}

}  // namespace

ArchiveBuilder SampleArchive() {
  const std::vector<std::uint16_t> rainbow = {kRgb565Red, kRgb565Green, kRgb565Blue, kRgb565White,
                                              kRgb565Red, kRgb565Green, kRgb565Blue};
  const Bytes characterTextures =
      TextureContainerBuilder().Add(MipMappedTexture(6, 6, rainbow)).Add(GradientTexture(4)).Build();
  const Bytes modelSubFiles[] = {
      TextureContainerBuilder().Add(MipMappedTexture(8, 5, {kRgb565Blue, kRgb565White, kRgb565Red})).Build(),
      MeshContent(12000, 4),
      TextureContainerBuilder().Add(GradientTexture(3)).Build(),
  };

  ArchiveBuilder archive;
  archive.Plain(TextContent(3000, 0));              // 0: settings
  archive.Compressed(TextContent(20000, 1));        // 1
  archive.Compressed(MeshContent(150000, 2));       // 2: five pieces
  archive.Compressed(characterTextures);            // 3: the entry is a texture container
  archive.Compressed(SubFileTable(modelSubFiles));  // 4: textures at sub-files 0 and 2
  archive.Plain(characterTextures);                 // 5: plain, so never looked into
  archive.Plain({});                                // 6: empty
  archive.Compressed(NoiseContent(40000, 7));       // 7: does not compress
  archive.Compressed(BlockContent(65536, 8));       // 8
  archive.Plain(MeshContent(10000, 9));             // 9
  archive.Compressed(TextContent(1 << 20, 10));     // 10: 32 pieces
  for (std::uint32_t entry = 11; entry < 14; ++entry) archive.Compressed(TextContent(500 + 100 * entry, entry));
  return archive;
}

}  // namespace ldporter::testing
