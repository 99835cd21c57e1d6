// The DDS files of one entry's texture folder, by the names export gives them:
// <sub-number>_<index>.dds, both plain decimal numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ldporter {

struct TextureFileName {
  std::uint32_t SubNumber = 0;
  std::uint32_t Index = 0;
};

// Nothing for a name export does not write ("1_0 copy.dds", "01_0.dds"). The name ends in
// ".dds", in any letter case, as the directory search found it.
std::optional<TextureFileName> ParseTextureFileName(std::wstring_view name);

struct TextureFile {
  TextureFileName Name;
  std::wstring Path;
};

struct TextureFolder {
  std::vector<TextureFile> Files;        // by sub-number, then index
  std::vector<std::wstring> PassedOver;  // paths of the other names ending in .dds
};

// An empty folder when it is missing.
TextureFolder ReadTextureFolder(const std::wstring& folder);

}  // namespace ldporter
