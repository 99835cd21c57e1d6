// What ldkit pack tells of each entry and each of its DDS files: lines as they are done,
// or one JSON document written an entry at a time, and the exit status.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/conversion_report.h"
#include "kit/json_writer.h"
#include "kit/kit_command.h"
#include "kit/kit_files.h"
#include "kit/texture_folder.h"
#include "texture/texture_pack.h"

namespace ldporter::kit {

enum class EntryOutcome {
  kWritten,
  kUnchanged,   // no texture changed, so nothing is written
  kRefused,     // a DDS file was refused, so nothing is written: status 1
  kNoTextures,  // no DDS files to pack: status 1
  kFailed,      // a file that could not be read or written, or memory: status 2
};

class PackReport {
 public:
  // `archive`: as the user named it.
  PackReport(KitContext& context, bool json, const std::wstring& archive);

  void BeginEntry(std::uint32_t entry, const std::wstring& entryFile, const std::wstring& importFile);
  void PassedOver(const std::wstring& path);
  // `overlapped`: for kOverlapsOther, the file whose pixels it disagrees with.
  void Judged(const TextureFile& file, const ReplacementResult& result, const TextureFile* overlapped);
  void Unread(const TextureFile& file, FileReadOutcome outcome);
  // The PNG beside `file` is not its picture: warned of, unless --png made the DDS file
  // from it (`made`, told with `message`).
  void PictureDiffers(const TextureFile& file, const std::wstring& png, bool made, const std::wstring& message);
  // --png could not make the DDS file from its picture, so the entry is not packed.
  void PictureNotMade(const TextureFile& file, const Conversion& conversion);
  void Warn(const std::wstring& warning) const;
  // `reason`: the stable name of why the entry failed; `message` tells it.
  void EndEntry(EntryOutcome outcome, const char* reason = nullptr, const std::wstring& message = {});

  void Finish();

 private:
  void AddTexture(const TextureFile& file, const char* outcome, const char* reason, const nlohmann::json& details);

  KitContext& context_;
  bool json_;
  JsonWriter document_;
  nlohmann::json entry_;  // the entry under way
  std::uint32_t entryNumber_ = 0;
  std::wstring importFile_;
  std::map<std::wstring, const char*> pictures_;  // the "picture" of each DDS file of the entry that has one
  std::size_t replaced_ = 0;
  std::size_t unchanged_ = 0;
  std::size_t refused_ = 0;
};

}  // namespace ldporter::kit
