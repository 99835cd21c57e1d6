/*
 * Builds the starting inputs of the fuzz targets with the test builders, sound ones beside damaged
 * ones. The helpers stack up: MixedTextures makes a container, TextureSubFiles puts it in a
 * sub-file table, and the texture, export and verify seeds wrap these in turn. Inputs that carry
 * several things for one run are packed by RoundTripInput, ImportInput and InflateRecordInput,
 * whose layouts have to match what the targets unpack. FuzzSeedsByTarget gathers the results under
 * the target names.
 */
#include "support/fuzz_seeds.h"

#include <cstdint>
#include <string_view>

#include "support/archive_builder.h"
#include "support/chunked_entry_builder.h"
#include "support/dds_file_builder.h"
#include "support/png_builder.h"
#include "support/sample_content.h"
#include "support/sample_pictures.h"
#include "support/sub_file_table_builder.h"
#include "support/texture_container_builder.h"
#include "texture/png_codec.h"

namespace ldporter::testing {
namespace {

// A literal passed here loses its closing zero byte, and would be cut at a zero byte inside it.
Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A 2×2 texture of 32-bit pixels.
Bytes FourPixels() {
  // The first two values passed differ from pixel to pixel, (0, 0), (1, 2), (2, 4) and (3, 6), so
  // pixels that change places show.
  Bytes pixels;
  for (std::uint8_t i = 0; i < 4; ++i) {
    const Bytes pixel = Rgba32Pixel(i, static_cast<std::uint8_t>(2 * i), 0x80, 0xFF);
    pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  }
  return pixels;
}

// Containers of every supported kind, with and without mip levels and an extension block,
// and a kind that is passed over.
Bytes MixedTextures() {
  // One colour a level, so that a level taken for another shows. The sizes given to MakeTexture
  // are powers of two: 3 and 2 stand for the 8 by 4 of the mip chain.
  const Bytes levels[] = {SolidDxt1Block(kRgb565Red), SolidDxt1Block(kRgb565Green), SolidDxt1Block(kRgb565Blue)};
  return TextureContainerBuilder()
      .Add(MakeTexture(6, 3, 2, 3, SolidMipChain(8, 4, levels)))
      .Add(MakeTexture(8, 2, 2, 1, SolidDxt5Block(0x80, kRgb565Blue)))
      .Add(MakeTexture(2, 2, 2, 1, Bytes(16, 1)))
      .Add(MakeTexture(1, 1, 1, 5, FourPixels(), 12))
      .Build();
}

Bytes TextureSubFiles() {
  // Beside the mixed container stand a mesh, which is no container, a container without textures
  // and one with a single texture.
  const Bytes subFiles[] = {MixedTextures(), MeshContent(300, 1), TextureContainerBuilder().Build(),
                            TextureContainerBuilder().Add(MakeTexture(8, 0, 0, 0, Bytes(16, 7))).Build()};
  return SubFileTable(subFiles);
}

Seeds TextureSeeds() {
  return {{"container", MixedTextures()},
          {"sub_files", TextureSubFiles()},
          {"empty_container", TextureContainerBuilder().TableOffset(24).Build()}};
}

// A DDS file, a PNG file and a decoded entry, the first two behind 16-bit lengths.
Bytes RoundTripInput(const Bytes& dds, const Bytes& png, const Bytes& entry) {
  Bytes input;
  for (const Bytes* part : {&dds, &png}) {
    // Low byte first: a part of 300 bytes gets 0x2C, 0x01. Two bytes hold lengths up to 65535, so
    // a longer part would be cut in the wrong place. The entry needs no length, as it takes the
    // rest of the input.
    input.push_back(static_cast<std::uint8_t>(part->size()));
    input.push_back(static_cast<std::uint8_t>(part->size() >> 8));
    input.insert(input.end(), part->begin(), part->end());
  }
  input.insert(input.end(), entry.begin(), entry.end());
  return input;
}

Bytes PictureAsPng(std::uint32_t width, std::uint32_t height) {
  return ldporter::WritePng(SamplePicture(width, height, "DXT5", true)).File;
}

// DDS files of textures of MixedTextures as export writes them, and of none, with PNG
// files of their sizes or of others, over that container alone and in a sub-file table.
Seeds TextureRoundTripSeeds() {
  const Bytes dxt1Levels[] = {SolidDxt1Block(kRgb565Red), SolidDxt1Block(kRgb565Green), SolidDxt1Block(kRgb565Blue)};
  const Bytes dxt1 = DdsFileBytes({ldporter::TextureKind::kDxt1, 8, 4, 3}, SolidMipChain(8, 4, dxt1Levels));
  const Bytes rgba = DdsFileBytes({ldporter::TextureKind::kRgba32, 2, 2, 1}, FourPixels());
  // Sides that are no multiple of DXT5's 4 by 4 blocks: the 5 by 3 level takes two blocks, and the
  // 2 by 1 level below it still takes a whole one.
  const ldporter::DdsShape oddDxt5{ldporter::TextureKind::kDxt5, 5, 3, 2};
  const Bytes oddSize = DdsFileBytes(oddDxt5, PatternPayload(oddDxt5, 1));
  // Three pixels, one for each palette colour. tRNS covers just the first, so red has alpha 128,
  // while green and blue are opaque by PNG's rule for entries it leaves out.
  const Bytes palette = SimplePng(3, 1, 8, 3, std::vector<Bytes>{{0, 1, 2}},
                                  std::vector<PngChunk>{{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}}, {"tRNS", {128}}});
  // A DDS file's magic and header take 4 + 124 bytes, so this one ends before its first pixel.
  const Bytes headerOnly(dxt1.begin(), dxt1.begin() + 128);
  const Bytes picture = PictureAsPng(8, 4);
  // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so the cut falls inside the length
  // and type of the next chunk.
  const Bytes pngCut(picture.begin(), picture.begin() + 40);
  return {{"dxt1_of_the_entry", RoundTripInput(dxt1, picture, MixedTextures())},
          {"rgba_of_a_sub_file", RoundTripInput(rgba, PictureAsPng(2, 2), TextureSubFiles())},
          {"dxt5_of_no_texture", RoundTripInput(oddSize, PictureAsPng(5, 3), MixedTextures())},
          {"palette_png", RoundTripInput(rgba, palette, TextureSubFiles())},
          {"damaged", RoundTripInput(headerOnly, pngCut, TextureSubFiles())}};
}

Seeds DecodeSeeds() {
  const Bytes text = TextContent(70000, 1);
  // short_plain_size declares 3 bytes for a record that decodes to 6. cut_tail ends in two bytes,
  // too few for a length field of four. nothing is a bare PlainSize of 0 without even a
  // terminator.
  return {
      {"pieces", ChunkLikeTheArchives(text)},
      {"mixed", ChunkedEntryBuilder().Stored(AsBytes("plain")).Empty().Zlib(MeshContent(2000, 2)).Build()},
      {"full_record", ChunkedEntryBuilder().Zlib(Bytes(65536, 'a')).Build()},
      {"short_plain_size", ChunkedEntryBuilder().Zlib(AsBytes("abcdef")).PlainSize(3).Build()},
      {"cut_tail", ChunkedEntryBuilder().Stored(AsBytes("xyz")).Tail(Bytes{1, 2}).Build(false)},
      {"nothing", ChunkedEntryBuilder().Build(false)},
  };
}

Seeds RoundTripSeeds() {
  // Counted in the pieces of ChunkLikeTheArchives, 40000 bytes make two (32768 and 7232), and the
  // other inputs fit in one.
  return {{"byte", Bytes{42}},
          {"text", TextContent(3000, 3)},
          {"mesh", MeshContent(5000, 4)},
          {"two_pieces", BlockContent(40000, 5)},
          {"noise", NoiseContent(2000, 6)}};
}

Seeds ExportSeeds() {
  // Sound entries come first. The stored one is given a size of 1, though its records decode to 10
  // bytes.
  ArchiveBuilder mixed;
  mixed.Plain(TextContent(300, 0))
      .Compressed(TextContent(3000, 1))
      .Compressed(MixedTextures())
      .Compressed(TextureSubFiles())
      .Plain({})
      .Stored(ChunkedEntryBuilder().Stored(AsBytes("stored")).Zlib(AsBytes("zlib")).Build(), 1)
      .Record({1000, 4096, 0});  // data past the end of the file
  ArchiveBuilder longTable;
  longTable.Compressed(MixedTextures()).EntryCount(40);  // a table that the file cuts short
  ArchiveBuilder noBlocks;
  noBlocks.Plain(AsBytes("at position 0")).BlockSize(0);
  // header_only stops after eight bytes: it counts 2 entries but has neither a block size nor a
  // table.
  return {{"mixed", mixed.Build()},
          {"long_table", longTable.Build()},
          {"block_size_0", noBlocks.Build()},
          {"header_only", Bytes{0x49, 0x2A, 0x10, 0x00, 2, 0, 0, 0}}};
}

// Export's archives, and one with an entry damaged in each way the decoder knows.
Seeds ListVerifySeeds() {
  // The first entry is a stored record that starts with 0x78, as zlib streams commonly do, but is
  // none. The second declares 400 bytes and decodes to 500. In the third, a record claims 100
  // bytes with 20 left, and no terminator follows.
  ArchiveBuilder faults;
  faults.Stored(ChunkedEntryBuilder().Stored(Bytes{0x78, 'a', 'b', 'c'}).Build(), 4)
      .Stored(ChunkedEntryBuilder().Zlib(TextContent(500, 3)).PlainSize(400).Build(), 400)
      .Stored(ChunkedEntryBuilder().Zlib(AsBytes("words")).Raw(100, Bytes(20, 1)).PlainSize(400).Build(false), 400)
      .Compressed(NoiseContent(5000, 4));
  Bytes cut = faults.Build();
  // Padding to a 2048-byte block is at most 2047 bytes, so taking 3000 off removes data too.
  cut.resize(cut.size() - 3000);  // the last entry runs past the end
  Seeds seeds = ExportSeeds();
  seeds.emplace_back("faults", cut);
  return seeds;
}

// The entry number, the file's length (two bytes), the file, then the archive.
Bytes ImportInput(std::uint8_t entry, const Bytes& file, const Bytes& archive) {
  // The length is stored low byte first, 6000 as 0x70, 0x17, so a file has to stay below 65536
  // bytes. The archive is whatever follows the file.
  return Concat(
      {{entry, static_cast<std::uint8_t>(file.size()), static_cast<std::uint8_t>(file.size() >> 8)}, file, archive});
}

Seeds ImportSeeds() {
  ArchiveBuilder archive;
  // The sizes decide where an import can write: entry 0 holds 3000 bytes in a slot of 4096, so a
  // file of 2000 fits there and one of 5000 does not.
  archive.Plain(TextContent(3000, 0)).Compressed(TextContent(3000, 1)).Plain({}).Compressed(MeshContent(5000, 2));
  const Bytes built = archive.Build();
  Bytes unaligned = built;
  unaligned.resize(unaligned.size() - 100);  // the last entry cut short, the archive off its blocks
  ArchiveBuilder longTable;
  longTable.Plain(TextContent(100, 3)).EntryCount(200);
  // Damaged records whose slots lie far past the end of the archive and over its header.
  ArchiveBuilder farSlot;
  // In blocks of 2048 bytes, 2^29 is position 2^40, a tebibyte into the file.
  farSlot.Record({std::int64_t{1} << 29, 4096, 0}).Plain(TextContent(100, 10));
  ArchiveBuilder headerSlot;
  // Offset 0 makes the slot cover the first 4096 bytes, the header and record table among them.
  headerSlot.Record({0, 4096, 0}).Plain(TextContent(100, 11));
  return {{"plain_in_place", ImportInput(0, TextContent(2000, 4), built)},
          {"plain_appended", ImportInput(0, TextContent(5000, 5), built)},
          {"compressed_in_place", ImportInput(1, TextContent(3000, 6), built)},
          {"compressed_appended", ImportInput(3, NoiseContent(6000, 7), built)},
          {"empty_slot", ImportInput(2, TextContent(10, 8), unaligned)},
          {"empty_compressed", ImportInput(1, {}, built)},
          {"record_past_the_end", ImportInput(150, TextContent(10, 9), longTable.Build())},
          {"slot_far_past_the_end", ImportInput(0, TextContent(10, 12), farSlot.Build())},
          {"slot_over_the_header", ImportInput(0, TextContent(10, 13), headerSlot.Build())}};
}

Seeds ImportFileNameSeeds() {
  // 4294967296 is 2^32, one more than a 32-bit entry number holds. The last two names hold a valid
  // three-byte UTF-8 character and 0xFF, which UTF-8 never uses. A hex escape runs on through hex
  // digits, so the character after one must not be a digit or a letter from a to f.
  const char* names[] = {"00012.data", "12.data", " 12 .data",       "+7.data",  "-1.data",           "12.5.data",
                         ".12.data",   "x.data",  "4294967296.data", "12a.data", "\xE5\xAF\xBC.data", "a\xFFz.data"};
  Seeds seeds;
  // The size before the insertion is the name, giving "0" to "11" in the order of the list.
  for (const char* name : names) seeds.emplace_back(std::to_string(seeds.size()), AsBytes(name));
  return seeds;
}

// zlib records as the archives hold them and as other encoders write them (stored, fixed
// and several dynamic blocks), damaged ones, and rooms that fit them, exactly or not.
Seeds InflateRecordSeeds() {
  const Bytes text = TextContent(32768, 14);
  const Bytes pieceOfText = ZlibCompress(text);
  Bytes damaged = pieceOfText;
  // A zlib stream ends with a four-byte checksum of the plain bytes. Changing its last byte leaves
  // the compressed data whole, so the fault shows only once everything is decoded.
  damaged.back() ^= 0xFF;
  // Five bytes are the checksum and the last byte of the compressed data before it.
  const Bytes cut(pieceOfText.begin(), pieceOfText.end() - 5);
  return {{"piece", InflateRecordInput(32768, pieceOfText)},
          {"piece_in_less_room", InflateRecordInput(32767, pieceOfText)},
          {"full_record", InflateRecordInput(65536, ZlibCompress(Bytes(65536, 'a')))},
          {"noise_in_blocks", InflateRecordInput(65536, ZlibCompress(NoiseContent(40000, 15)))},
          {"stored_blocks", InflateRecordInput(65536, ZlibCompress(MeshContent(3000, 16), 0))},
          {"fixed_block", InflateRecordInput(100, ZlibCompress(AsBytes("a few words"), 1))},
          {"nothing", InflateRecordInput(1, ZlibCompress({}))},
          {"damaged_checksum", InflateRecordInput(32768, damaged)},
          {"cut_short", InflateRecordInput(32768, cut)},
          {"bytes_behind", InflateRecordInput(32768, Concat({pieceOfText, Bytes{0x78, 0x9C}}))}};
}

}  // namespace

Bytes InflateRecordInput(std::uint32_t room, const Bytes& record) {
  // Taking one off lets two bytes name 65536, as FF FF, while 1 becomes 00 00. A room of 0 would
  // wrap round and also read as 65536, so it must not be passed.
  const std::uint32_t named = room - 1;
  return Concat({Bytes{static_cast<std::uint8_t>(named), static_cast<std::uint8_t>(named >> 8)}, record});
}

std::vector<std::pair<std::string, Seeds>> FuzzSeedsByTarget() {
  return {{"decode_entry", DecodeSeeds()},
          {"codec_round_trip", RoundTripSeeds()},
          {"export", ExportSeeds()},
          {"texture", TextureSeeds()},
          {"texture_round_trip", TextureRoundTripSeeds()},
          {"import", ImportSeeds()},
          {"import_file_name", ImportFileNameSeeds()},
          {"list_verify", ListVerifySeeds()},
          {"inflate_record", InflateRecordSeeds()}};
}

}  // namespace ldporter::testing
