/*
 * Makes the preview of one entry on a thread that the constructor starts. Make reads the entry
 * from the archive, adds its pictures or else its first bytes, and then adds the pictures of the
 * edited file. Both sources take the same path: find the containers, decode each texture, blend it
 * over the checkerboard. No lock guards the preview, so the window must leave it alone until
 * kPreviewReady arrives.
 */
#include "gui/preview_job.h"

#include <algorithm>
#include <span>

#include "front/whole_files.h"
#include "gui/app_messages.h"
#include "gui/archive_entry.h"
#include "texture/block_decode.h"
#include "texture/container_scan.h"
#include "texture/texture_census.h"

namespace ldporter::gui {
namespace {

constexpr std::size_t kMaxPictures = 12;
constexpr std::size_t kFirstByteCount = 256;
constexpr std::uint32_t kCheckSide = 8;

// The picture fitted into a square of `side` (never enlarged more than 4 times),
// each pixel blended over a grey checkerboard by its alpha.
PreviewPicture OverCheckerboard(const RgbaImage& image, const DdsShape& shape, std::uint32_t side) {
  PreviewPicture picture{shape.Kind, shape.Width, shape.Height, shape.LevelCount, side, {}, 0, 0, {}, false};
  const std::uint32_t longer = std::max(image.Width, image.Height);
  // A 256×128 image in a side of 192 gets 192 here and covers 192×96; a 16×16 one stops at 64.
  // Very narrow images still cover one pixel. The image must not be empty, since the longer side
  // divides.
  const std::uint32_t scaledLonger = std::min(side, longer * 4);
  picture.CoveredWidth =
      std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::uint64_t{image.Width} * scaledLonger / longer));
  picture.CoveredHeight =
      std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::uint64_t{image.Height} * scaledLonger / longer));
  picture.Bgr.assign(static_cast<std::size_t>(side) * side * 4, 0xF0);
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const bool light = ((x / kCheckSide) + (y / kCheckSide)) % 2 == 0;
      const unsigned check = light ? 0xCC : 0x99;
      // Rows are stored bottom-up: with a side of 192, y = 0 is written to row 191.
      std::uint8_t* out = &picture.Bgr[(static_cast<std::size_t>(side - 1 - y) * side + x) * 4];
      out[0] = out[1] = out[2] = static_cast<std::uint8_t>(check);
      out[3] = 0;
      // Maps back to the nearest source pixel: in the 256 to 192 case, x = 100 reads column 100 *
      // 256 / 192 = 133. Pixels beyond the image keep the plain checkerboard.
      const std::uint64_t sourceX = static_cast<std::uint64_t>(x) * longer / scaledLonger;
      const std::uint64_t sourceY = static_cast<std::uint64_t>(y) * longer / scaledLonger;
      if (x >= scaledLonger || y >= scaledLonger || sourceX >= image.Width || sourceY >= image.Height) continue;
      const std::uint8_t* pixel =
          image.PixelAt(static_cast<std::uint32_t>(sourceX), static_cast<std::uint32_t>(sourceY));
      const unsigned alpha = pixel[3];
      for (int channel = 0; channel < 3; ++channel) {
        // 2 - channel turns R, G, B into B, G, R. A channel of 255 at alpha 128 over 0xCC gives
        // (255 * 128 + 204 * 127) / 255 = 229.
        out[2 - channel] = static_cast<std::uint8_t>((pixel[channel] * alpha + check * (255 - alpha)) / 255);
      }
    }
  }
  return picture;
}

// The pictures of every texture container of a decoded entry, as export finds them.
void AddPictures(std::span<const std::uint8_t> content, bool edited, std::uint32_t side,
                 std::vector<PreviewPicture>& pictures) {
  // Counted from what is already there, so the edited file gets 12 pictures of its own after the
  // archive's.
  const std::size_t limit = pictures.size() + kMaxPictures;
  for (const ContainerSlice& slice : FindTextureContainers(content)) {
    const std::span<const std::uint8_t> container = content.subspan(slice.Offset, slice.Size);
    WalkTextures(container, [&](const WalkedTexture& texture) {
      if (texture.Spot != TextureSpot::kLaidOut || pictures.size() >= limit) return;
      const TextureLayout& layout = texture.Layout;  // inside the container, so within size_t
      const std::optional<RgbaImage> image =
          DecodeLevel(layout.Shape.Kind, layout.Shape.Width, layout.Shape.Height,
                      container.subspan(static_cast<std::size_t>(layout.PayloadStart),
                                        static_cast<std::size_t>(layout.PayloadSize)));
      // A texture that cannot be decoded is left out and does not use up the limit.
      if (!image) return;
      pictures.push_back(OverCheckerboard(*image, layout.Shape, side));
      pictures.back().Name = {slice.SubNumber, texture.Index};
      pictures.back().Edited = edited;
    });
  }
}

}  // namespace

PreviewJob::PreviewJob(HWND window, std::wstring archivePath, std::uint32_t entry, std::wstring editedFile,
                       std::uint32_t side)
    : window_(window), archivePath_(std::move(archivePath)), side_(side) {
  preview_.Entry = entry;
  preview_.EditedFile = std::move(editedFile);
  // Started last, because the thread reads the members set above. It posts and does not send: a
  // sent message would wait for the window's thread, which may itself be waiting in the destructor
  // to join this one.
  thread_ = std::make_unique<platform::Thread>([this] {
    Make();
    PostMessageW(window_, kPreviewReady, 0, reinterpret_cast<LPARAM>(this));
  });
}

void PreviewJob::Make() {
  // Stays false when the entry cannot be read, and the edited file then adds no pictures either.
  bool compressed = false;
  preview_.Read = WithArchiveEntry(archivePath_, preview_.Entry, [&](const DecodedEntry& entry) {
    compressed = entry.Compressed;
    preview_.Length = entry.Length;
    // Export cuts textures out of the compressed entries only.
    if (compressed) AddPictures(entry.Content, false, side_, preview_.Pictures);
    // Also reached by a compressed entry in which no texture could be decoded. Entries shorter
    // than 256 bytes give all they have.
    if (preview_.Pictures.empty()) {
      const std::size_t count = std::min(kFirstByteCount, entry.Content.size());
      preview_.FirstBytes.assign(entry.Content.begin(), entry.Content.begin() + static_cast<std::ptrdiff_t>(count));
    }
  });
  if (preview_.EditedFile.empty()) return;
  const FileRead edited = ReadWholeFile(preview_.EditedFile);
  preview_.EditedRead = edited.Outcome == FileReadOutcome::kRead;
  if (preview_.EditedRead && compressed) AddPictures(edited.Bytes, true, side_, preview_.Pictures);
}

}  // namespace ldporter::gui
