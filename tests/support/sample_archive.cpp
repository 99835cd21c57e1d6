/*
 * Turns one table of texture rows into both the demo archive and the list of pictures its textures
 * should show, so the two share their sizes, labels and fading. SampleArchive draws, mip-maps and
 * encodes the rows into containers and sets these among text, mesh, block and noise entries;
 * SampleTextures draws the same rows again. Entry numbers follow the order of the builder calls,
 * and the table's file names repeat them by hand.
 */
#include "support/sample_archive.h"

#include <vector>

#include "support/sample_content.h"
#include "support/sample_pictures.h"
#include "support/sub_file_table_builder.h"
#include "support/texture_container_builder.h"
#include "texture/block_encode.h"
#include "texture/mip_chain.h"

namespace ldporter::testing {
namespace {

struct SampleTextureSpec {
  const char* File;
  std::uint8_t FormatCode;
  std::uint8_t WidthLog2;
  std::uint8_t HeightLog2;
  std::uint8_t StoredLevels;  // in the container; a 32-bit texture's file has the first alone
  const char* Label;
  bool Fading;
};

// SampleArchive takes these rows by index, so their order matters, and File has to match where the
// row ends up: 4/2_0.dds is the first texture in sub-file 2 of entry 4. Seven levels take 64×64
// down to 1×1.
const SampleTextureSpec kSampleTextures[] = {
    {"3/0_0.dds", 6, 6, 6, 7, "DXT1", false},
    {"3/0_1.dds", 1, 5, 5, 6, "RGBA", true},
    {"4/0_0.dds", 8, 6, 5, 7, "DXT5", true},
    {"4/2_0.dds", 1, 5, 4, 1, "RGBA", false},
};

RgbaImage PictureOf(const SampleTextureSpec& spec) {
  return SamplePicture(1U << spec.WidthLog2, 1U << spec.HeightLog2, spec.Label, spec.Fading);
}

// The picture and its box-filtered levels, encoded as the container stores them.
BuiltTexture Encoded(const SampleTextureSpec& spec) {
  // Dereferenced without a check, so the table may hold only format codes that TextureKindOf
  // knows.
  const TextureKind kind = *TextureKindOf(spec.FormatCode);
  Bytes payload;
  const std::vector<RgbaImage> chain = MipChain(PictureOf(spec), spec.StoredLevels).value();
  for (const RgbaImage& level : chain) {
    // The old size is where this level starts: for 64×64 DXT1, level 1 goes to 2048. The span is
    // taken after the resize, which may move the bytes.
    const std::size_t at = payload.size();
    payload.resize(at + static_cast<std::size_t>(LevelSize(kind, level.Width, level.Height)));
    EncodeLevel(kind, level, std::span(payload).subspan(at));
  }
  return MakeTexture(spec.FormatCode, spec.WidthLog2, spec.HeightLog2, spec.StoredLevels, payload);
}

}  // namespace

ArchiveBuilder SampleArchive() {
  const Bytes characterTextures =
      TextureContainerBuilder().Add(Encoded(kSampleTextures[0])).Add(Encoded(kSampleTextures[1])).Build();
  const Bytes modelSubFiles[] = {
      TextureContainerBuilder().Add(Encoded(kSampleTextures[2])).Build(),
      MeshContent(12000, 4),
      TextureContainerBuilder().Add(Encoded(kSampleTextures[3])).Build(),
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
  // 1600, 1700 and 1800 bytes.
  for (std::uint32_t entry = 11; entry < 14; ++entry) archive.Compressed(TextContent(500 + 100 * entry, entry));
  return archive;
}

std::vector<SampleTexture> SampleTextures() {
  std::vector<SampleTexture> textures;
  for (const SampleTextureSpec& spec : kSampleTextures) {
    const TextureKind kind = *TextureKindOf(spec.FormatCode);
    // Counts the levels of the written file, not the stored ones: 3/0_1.dds stores six and has
    // one.
    const DdsShape shape{kind, 1U << spec.WidthLog2, 1U << spec.HeightLog2, WrittenLevelCount(kind, spec.StoredLevels)};
    textures.push_back({spec.File, shape, PictureOf(spec)});
  }
  return textures;
}

}  // namespace ldporter::testing
