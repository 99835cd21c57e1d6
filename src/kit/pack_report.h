// What ldkit pack tells of each entry and each of its DDS files: lines as they are done,
// or one JSON document at the end, and the exit status.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/conversion_report.h"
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
  PackReport(KitContext& context, bool json) : context_(context), json_(json) {}

  void BeginEntry(std::uint32_t entry, const std::wstring& entryFile, const std::wstring& importFile);
  void PassedOver(const std::wstring& path);
  void Judged(const TextureFile& file, const ReplacementResult& result);
  void Unread(const TextureFile& file, FileReadOutcome outcome);
  // The PNG beside `file` is not its picture: warned of, unless --png made the DDS file
  // from it (`made`, told with `message`).
  void PictureDiffers(const TextureFile& file, const std::wstring& png, bool made, const std::wstring& message);
  // --png could not make the DDS file from its picture, so the entry is not packed.
  void PictureNotMade(const TextureFile& file, const Conversion& conversion);
  void Warn(const std::wstring& warning) const;
  // `reason`: the stable name of why the entry failed; `message` tells it.
  void EndEntry(EntryOutcome outcome, const char* reason = nullptr, const std::wstring& message = {});

  void Finish(const std::wstring& archive);

 private:
  void AddTexture(const TextureFile& file, const char* outcome, const char* reason, const nlohmann::json& details);

  KitContext& context_;
  bool json_;
  nlohmann::json entries_ = nlohmann::json::array();
  nlohmann::json entry_;
  std::uint32_t entryNumber_ = 0;
  std::wstring importFile_;
  std::map<std::wstring, const char*> pictures_;  // the "picture" of each DDS file of the entry that has one
  std::size_t replaced_ = 0;
  std::size_t unchanged_ = 0;
  std::size_t refused_ = 0;
};

}  // namespace ldporter::kit
