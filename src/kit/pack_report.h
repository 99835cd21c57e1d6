// What ldkit pack tells of each entry and each of its DDS files: lines as they are done,
// or one JSON document written an entry at a time, and the exit status.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "front/entry_pack.h"
#include "front/pack_words.h"
#include "kit/json_writer.h"
#include "kit/kit_command.h"

namespace ldporter::kit {

class PackReport final : public EntryPackReporter {
 public:
  // `archive`: as the user named it.
  PackReport(KitContext& context, bool json, const std::wstring& archive);

  void BeginEntry(std::uint32_t entry, const std::wstring& entryFile, const std::wstring& importFile) override;
  void PassedOver(const std::wstring& path) override;
  void Judged(const TextureFile& file, const ReplacementResult& result, const TextureFile* overlapped) override;
  void Unread(const TextureFile& file, FileReadOutcome outcome) override;
  void PictureDiffers(const TextureFile& file, const std::wstring& png, bool made,
                      const std::wstring& message) override;
  void PictureNotMade(const TextureFile& file, const Conversion& conversion) override;
  void Warn(const std::wstring& warning) override;
  void EndEntry(EntryOutcome outcome, const char* reason, const std::wstring& message) override;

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
  PackedCounts counts_;
};

}  // namespace ldporter::kit
