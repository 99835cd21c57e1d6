// An exported entry packed with the DDS files of its texture folder into the Import
// folder, for import: every DDS file judged against the texture it names, and the entry
// written only when each one is taken and one of them changed it.
#pragma once

#include <cstdint>
#include <string>

#include "common/workspace.h"
#include "front/conversion.h"
#include "front/texture_folder.h"
#include "front/whole_files.h"
#include "front/words.h"
#include "texture/texture_pack.h"

namespace ldporter {

enum class EntryOutcome {
  kWritten,
  kUnchanged,   // no texture changed, so nothing is written
  kRefused,     // a DDS file was refused, so nothing is written
  kNoTextures,  // no DDS files to pack
  kFailed,      // a file that could not be read or written, or memory
};

// Hears, in order, what packing an entry met, and how it ended.
class EntryPackReporter {
 public:
  virtual void BeginEntry(std::uint32_t entry, const std::wstring& entryFile, const std::wstring& importFile) = 0;
  // A file in the texture folder whose name export does not give.
  virtual void PassedOver(const std::wstring& path) = 0;
  // `overlapped`: for kOverlapsOther, the file whose pixels it disagrees with.
  virtual void Judged(const TextureFile& file, const ReplacementResult& result, const TextureFile* overlapped) = 0;
  virtual void Unread(const TextureFile& file, FileReadOutcome outcome) = 0;
  // The PNG beside `file` is not its picture: to be warned of, unless the DDS file was
  // made from it (`made`, told with `message`).
  virtual void PictureDiffers(const TextureFile& file, const std::wstring& png, bool made,
                              const std::wstring& message) = 0;
  // The DDS file could not be made from its picture, so the entry is not packed.
  virtual void PictureNotMade(const TextureFile& file, const Conversion& conversion) = 0;
  virtual void Warn(const std::wstring& warning) = 0;
  // `reason`: the stable name of why the entry failed, or nullptr; `message` tells it,
  // for kNoTextures and kFailed.
  virtual void EndEntry(EntryOutcome outcome, const char* reason, const std::wstring& message) = 0;

 protected:
  ~EntryPackReporter() = default;
};

// Packs Extracted/<name>/<entry>.data with the DDS files of Extracted/<name>/Textures/<entry>/
// into Import/<name>/<entry>.data. With `fromPictures`, the DDS file of each PNG beside it
// that is not its picture is first made from the PNG, as ConvertToDds makes it.
void PackEntry(const Workspace& workspace, std::uint32_t entry, bool fromPictures, EntryPackReporter& reporter,
               const Words& say);

}  // namespace ldporter
