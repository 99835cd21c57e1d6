/*
 * Splits the .dds items of a folder into files named by two numbers and all others.
 * ReadTextureFolder passes each file's name to ParseTextureFileName, whose answer decides the list
 * its path goes to. Both lists are sorted at the end, so the result does not depend on the order
 * of the directory search.
 */
#include "front/texture_folder.h"

#include <algorithm>
#include <tuple>

#include "common/decimal.h"
#include "common/workspace.h"
#include "platform/platform.h"

namespace ldporter {

std::optional<TextureFileName> ParseTextureFileName(std::wstring_view name) {
  constexpr std::size_t kSuffixLength = 4;  // .dds
  // Also keeps the subtraction below from wrapping round on a shorter name.
  if (name.size() <= kSuffixLength) return std::nullopt;
  const std::wstring_view stem = name.substr(0, name.size() - kSuffixLength);
  // The first underscore splits the stem: 1_0_2 becomes 1 and 0_2.
  const std::size_t underscore = stem.find(L'_');
  if (underscore == std::wstring_view::npos) return std::nullopt;
  const std::optional<std::uint32_t> subNumber = PlainDecimal(stem.substr(0, underscore));
  const std::optional<std::uint32_t> index = PlainDecimal(stem.substr(underscore + 1));
  if (!subNumber || !index) return std::nullopt;
  return TextureFileName{*subNumber, *index};
}

TextureFolder ReadTextureFolder(const std::wstring& folder) {
  TextureFolder found;
  for (const platform::DirectoryEntry& item : platform::ListDirectory(folder, L".dds")) {
    // A folder is passed over even when its name is 1_0.dds.
    const std::optional<TextureFileName> name = item.IsDirectory ? std::nullopt : ParseTextureFileName(item.Name);
    if (name) {
      found.Files.push_back({*name, JoinPath(folder, item.Name)});
    } else {
      found.PassedOver.push_back(JoinPath(folder, item.Name));
    }
  }
  std::sort(found.Files.begin(), found.Files.end(), [](const TextureFile& a, const TextureFile& b) {
    // Compared as numbers, so 2_0 comes before 10_0. The path settles the order of names with
    // equal numbers.
    return std::tie(a.Name.SubNumber, a.Name.Index, a.Path) < std::tie(b.Name.SubNumber, b.Name.Index, b.Path);
  });
  std::sort(found.PassedOver.begin(), found.PassedOver.end());
  return found;
}

}  // namespace ldporter
