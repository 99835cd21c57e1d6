/*
 * Converts between PNG bytes and RGBA images held in memory. Reading checks the header first, lets
 * stb_image decode into its own buffer and copies that into an RgbaImage; writing checks the size
 * limits and gathers the encoded file through a callback. Either way a failure comes back as an
 * outcome with an empty result.
 */
#include "texture/png_codec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

#include "common/byte_buffer.h"

namespace ldporter {
namespace {

// Lets unique_ptr hand the decoder's buffer back to stb on every return path of ReadPng.
struct StbImageFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

bool FitsPngLimits(const RgbaImage& image) {
  return image.Width > 0 && image.Height > 0 && image.Width <= kMaxPngSide && image.Height <= kMaxPngSide &&
         image.Pixels.size() <= kMaxPngImageBytes;
}

// Called by stb_image_write with the whole file; stays empty when its bytes cannot be had.
void CollectPng(void* context, void* data, int size) {
  auto* output = static_cast<std::optional<std::vector<std::uint8_t>>*>(context);
  *output = ZeroedVector(static_cast<std::uint64_t>(size));
  if (*output) std::copy_n(static_cast<const std::uint8_t*>(data), size, (*output)->begin());
}

}  // namespace

PngRead ReadPng(std::span<const std::uint8_t> file) {
  const PngReadOutcome header = CheckPngHeader(file);
  if (header != PngReadOutcome::kRead) return {header, {}};
  // stb takes the length as an int, so the cast below would garble a larger one.
  if (file.size() > INT_MAX) return {PngReadOutcome::kTooLarge, {}};

  int width = 0;
  int height = 0;
  int channelsInFile = 0;
  // The final 4 asks for four channels whatever the file has, so the buffer holds width × height ×
  // 4 bytes, as the copy below needs.
  const std::unique_ptr<stbi_uc, StbImageFree> pixels(
      stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channelsInFile, 4));
  if (!pixels) {
    // stb_image gives no reason for some damage (a deflate block of a type that does not
    // exist).
    const char* reason = stbi_failure_reason();
    // Out of memory can be told from damage only by stb's reason text.
    const bool outOfMemory = reason != nullptr && std::strcmp(reason, "outofmem") == 0;
    return {outOfMemory ? PngReadOutcome::kNoMemory : PngReadOutcome::kDamaged, {}};
  }
  std::optional<RgbaImage> image =
      BlankRgbaImage(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (!image) return {PngReadOutcome::kNoMemory, {}};
  std::copy_n(pixels.get(), image->Pixels.size(), image->Pixels.begin());
  return {PngReadOutcome::kRead, std::move(*image)};
}

PngWrite WritePng(const RgbaImage& image) {
  if (!FitsPngLimits(image)) return {PngWriteOutcome::kTooLarge, {}};
  // The callback cannot report a failure to stb, so an output still empty after the call is the
  // second sign of one, besides a return of 0.
  std::optional<std::vector<std::uint8_t>> output;
  const int width = static_cast<int>(image.Width);
  const int written = stbi_write_png_to_func(CollectPng, &output, width, static_cast<int>(image.Height), 4,
                                             image.Pixels.data(), width * 4);
  // stb_image_write fails only when its own buffers cannot be had.
  if (written == 0 || !output) return {PngWriteOutcome::kNoMemory, {}};
  return {PngWriteOutcome::kWritten, std::move(*output)};
}

}  // namespace ldporter
