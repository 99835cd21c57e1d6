// The texture step of export on an arbitrary decoded entry: the containers that
// FindTextureContainers finds in it, each copied into a buffer of its own length as
// export hands them over, go through ExtractTextures into the Textures folder of a fresh
// folder. Nothing is read outside a container, and only DDS files of its own come out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/silent_reporters.h"
#include "support/temp_dir.h"
#include "texture/container_scan.h"
#include "texture/texture_extract.h"
#include "texture/texture_format.h"

namespace {

using ldporter::fuzz::Check;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kEntryNumber = 7;
constexpr std::size_t kDdsHeaderSize = 128;

// A DDS file's pixel data is copied unchanged from its container.
bool IsCopiedFrom(const Bytes& file, const Bytes& container) {
  const auto payload = std::span(file).subspan(kDdsHeaderSize);
  if (payload.empty()) return true;
  return std::search(container.begin(), container.end(),
                     std::boyer_moore_horspool_searcher(payload.begin(), payload.end())) != container.end();
}

void CheckTextureFiles(const std::filesystem::path& folder, const std::map<std::uint32_t, Bytes>& containers) {
  static const std::regex kTextureFile(R"(Textures/7/(0|[1-9]\d*)_(0|[1-9]\d*)\.dds)");
  for (const auto& [path, item] : ldporter::fuzz::ItemsBelow(folder)) {
    if (path == "Textures" || path == "Textures/7") {
      Check(item.IsDirectory, "the texture directories are directories");
      continue;
    }
    std::smatch match;
    Check(std::regex_match(path, match, kTextureFile), "texture files only, named <sub>_<index>.dds");
    const auto container = containers.find(static_cast<std::uint32_t>(std::stoul(match[1])));
    Check(container != containers.end(), "a texture file comes from a container that was extracted");
    const Bytes file = ldporter::testing::ReadFileBytes(folder / path);
    Check(file.size() >= kDdsHeaderSize && std::equal(file.begin(), file.begin() + 4, "DDS "),
          "a texture file begins with a DDS header");
    Check(IsCopiedFrom(file, container->second), "a texture's pixel data comes from its container");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ldporter::fuzz::ScratchFolder folder;
  ldporter::fuzz::SilentExportReporter reporter;
  const std::span<const std::uint8_t> entry(data, size);

  std::map<std::uint32_t, Bytes> containers;
  for (const ldporter::ContainerSlice& slice : ldporter::FindTextureContainers(entry)) {
    Check(slice.Offset <= size && slice.Size <= size - slice.Offset, "a container lies inside the entry");
    Check(containers.empty() || slice.SubNumber > containers.rbegin()->first, "containers come in table order");
    // The magic is looked for at the sub-file's offset, even in one shorter than it.
    Check(ldporter::BeginsWithTextureMagic(entry.subspan(slice.Offset)), "a container begins with the texture magic");
    const auto bytes = entry.subspan(slice.Offset, slice.Size);
    // A copy of exactly its length, so that a read past the container is a read past a buffer.
    Bytes& container = containers[slice.SubNumber] = Bytes(bytes.begin(), bytes.end());
    ldporter::ExtractTextures(container, kEntryNumber, slice.SubNumber, L"Textures", reporter);
  }
  CheckTextureFiles(folder.Path(), containers);
  return 0;
}
