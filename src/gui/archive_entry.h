// One entry of an archive read and decoded as export reads it, for the window's workers
// that look at a single entry: the preview and the texture replacement.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace ldporter::gui {

struct DecodedEntry {
  std::span<const std::uint8_t> Content;
  std::uint64_t Length = 0;  // of the entry file
  bool Compressed = false;
};

// Calls `use` with the entry while it is held; false, without calling it, when the archive
// or the entry cannot be read or decoded.
bool WithArchiveEntry(const std::wstring& archivePath, std::uint32_t entry,
                      const std::function<void(const DecodedEntry&)>& use);

}  // namespace ldporter::gui
