/*
 * Turns the callbacks of a pack run into lines of text or one JSON document. BeginEntry resets the
 * state kept per entry, the callbacks after it add textures, notes and counts, and EndEntry closes
 * the record and passes its status on. The entry's JSON object is built in both modes but written
 * only in JSON mode, whole, at EndEntry. Finish has to come after the last EndEntry, because the
 * constructor leaves an object and an array open.
 */
#include "kit/pack_report.h"

#include "front/texture_words.h"
#include "kit/json_or_null.h"
#include "kit/shape_json.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

const char* ReplacementKey(ReplacementOutcome outcome) {
  switch (outcome) {
    case ReplacementOutcome::kUnchanged: return "unchanged";
    case ReplacementOutcome::kReplaced: return "replaced";
    case ReplacementOutcome::kNoSuchTexture: return "no_such_texture";
    case ReplacementOutcome::kUnreadableDds: return "dds_unreadable";
    case ReplacementOutcome::kOtherFormat: return "other_format";
    case ReplacementOutcome::kOtherSize: return "other_size";
    case ReplacementOutcome::kOtherLevelCount: return "other_level_count";
    case ReplacementOutcome::kSameTexture: return "same_texture";
    case ReplacementOutcome::kOverlapsOther: return "overlapping_texture";
  }
  return "";
}

OutcomeRow RowOf(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::kWritten: return {"written", ExitStatus::kAllWell};
    case EntryOutcome::kUnchanged: return {"unchanged", ExitStatus::kAllWell};
    case EntryOutcome::kRefused: return {"refused", ExitStatus::kFoundProblems};
    case EntryOutcome::kNoTextures: return {"no_textures", ExitStatus::kFoundProblems};
    case EntryOutcome::kFailed: return {"failed", ExitStatus::kCannotRun};
  }
  return {"", ExitStatus::kCannotRun};
}

}  // namespace

PackReport::PackReport(KitContext& context, bool json, const std::wstring& archive)
    : context_(context), json_(json), document_(context.Out) {
  // The array stays open from here on, so EndEntry can write each entry as a bare value.
  if (!json_) return;
  document_.BeginObject();
  document_.Member("archive", platform::TextToUtf8(archive));
  document_.BeginArray("entries");
}

void PackReport::BeginEntry(std::uint32_t entry, const std::wstring& entryFile, const std::wstring& importFile) {
  entryNumber_ = entry;
  importFile_ = importFile;
  counts_ = {};
  pictures_.clear();
  // A list of pairs that each start with a string becomes a JSON object. The two empty arrays make
  // an entry with no textures or passed-over files show [] instead of lacking the key.
  entry_ = {{"entry", entry},
            {"entry_file", platform::TextToUtf8(entryFile)},
            {"import_file", platform::TextToUtf8(importFile)},
            {"textures", nlohmann::json::array()},
            {"passed_over", nlohmann::json::array()}};
}

void PackReport::PassedOver(const std::wstring& path) {
  entry_["passed_over"].push_back(platform::TextToUtf8(path));
  if (json_) return;
  context_.Out.Problem(DescribePassedOverTexture(context_.Say, path));
}

void PackReport::AddTexture(const TextureFile& file, const char* outcome, const char* reason,
                            const nlohmann::json& details) {
  nlohmann::json texture = {{"file", platform::TextToUtf8(file.Path)},
                            {"sub", file.Name.SubNumber},
                            {"index", file.Name.Index},
                            {"outcome", outcome},
                            {"reason", JsonOrNull(reason)}};
  // The note is found only if PictureDiffers or PictureNotMade stored it under the same path
  // before this call; otherwise "picture" has no value to show.
  const auto picture = pictures_.find(file.Path);
  texture["picture"] = JsonOrNull(picture == pictures_.end() ? nullptr : picture->second);
  // update overwrites keys of the same name, so details should bring only keys not set above, such
  // as texture, dds and dds_reason.
  texture.update(details);
  entry_["textures"].push_back(std::move(texture));
}

void PackReport::Judged(const TextureFile& file, const ReplacementResult& result, const TextureFile* overlapped) {
  // A shape is written only where the outcome has one to show: kNoSuchTexture leaves both null,
  // while kUnreadableDds and kSameTexture give the texture but a null dds.
  const bool found = result.Outcome != ReplacementOutcome::kNoSuchTexture;
  const bool read = found && result.Outcome != ReplacementOutcome::kUnreadableDds &&
                    result.Outcome != ReplacementOutcome::kSameTexture;
  nlohmann::json details = {{"texture", found ? ShapeJson(result.Texture) : nlohmann::json()},
                            {"dds", read ? ShapeJson(result.File) : nlohmann::json()}};
  if (result.Outcome == ReplacementOutcome::kUnreadableDds) details["dds_reason"] = DdsParseKey(result.DdsParse);
  if (overlapped != nullptr) details["overlaps"] = platform::TextToUtf8(overlapped->Path);
  const std::wstring told =
      DescribeJudgedTexture(context_.Say, file.Path, result, overlapped != nullptr ? &overlapped->Path : nullptr);
  switch (result.Outcome) {
    case ReplacementOutcome::kReplaced:
      ++counts_.Replaced;
      AddTexture(file, "replaced", nullptr, details);
      if (!json_) context_.Out.Line(told);
      return;
    case ReplacementOutcome::kUnchanged:
      ++counts_.Unchanged;
      AddTexture(file, "unchanged", nullptr, details);
      if (!json_) context_.Out.Line(told);
      return;
    default: break;
  }
  // Whatever is neither replaced nor unchanged counts as refused, and ReplacementKey tells the
  // cases apart in the JSON.
  ++counts_.Refused;
  AddTexture(file, "refused", ReplacementKey(result.Outcome), details);
  if (!json_) context_.Out.Problem(told);
}

// Moves none of the three counts: the file shows only as a "failed" row among the textures.
void PackReport::Unread(const TextureFile& file, FileReadOutcome outcome) {
  AddTexture(file, "failed", FileReadKey(outcome), {{"texture", nullptr}, {"dds", nullptr}});
  if (!json_) context_.Out.Problem(DescribeFileRead(context_.Say, outcome, file.Path));
}

// Only stores the note and tells of it; the texture's row comes from a later Judged or Unread, so
// this has to be called before them. `message` is used only when the DDS file was made.
void PackReport::PictureDiffers(const TextureFile& file, const std::wstring& png, bool made,
                                const std::wstring& message) {
  pictures_[file.Path] = made ? "dds_made" : "differs";
  if (json_) return;
  if (made) {
    context_.Out.Line(message);
    return;
  }
  context_.Out.Problem(DescribePictureDiffers(context_.Say, png, file.Path));
}

// Adds the file's row itself, so a Judged call for the same file would list and count it twice.
// The note goes into pictures_ first because AddTexture reads it.
void PackReport::PictureNotMade(const TextureFile& file, const Conversion& conversion) {
  ++counts_.Refused;
  pictures_[file.Path] = "dds_not_made";
  AddTexture(file, "refused", "dds_not_made",
             {{"texture", nullptr}, {"dds", nullptr}, {"png_reason", conversion.Reason}});
  Warn(conversion.Message);
}

// In JSON mode the text is dropped, so whatever a reader of the document needs must also go into
// the entry, as PictureNotMade does with png_reason.
void PackReport::Warn(const std::wstring& warning) {
  if (!json_) context_.Out.Problem(warning);
}

void PackReport::EndEntry(EntryOutcome outcome, const char* reason, const std::wstring& message) {
  const OutcomeRow row = RowOf(outcome);
  // Done before the modes part, so the exit status is the same with and without JSON.
  context_.Worsen(row.Status);
  entry_["outcome"] = row.Key;
  entry_["reason"] = JsonOrNull(reason);
  entry_["replaced"] = counts_.Replaced;
  entry_["unchanged"] = counts_.Unchanged;
  entry_["refused"] = counts_.Refused;
  if (json_) {
    document_.Value(entry_);
    return;
  }
  switch (outcome) {
    case EntryOutcome::kWritten:
    case EntryOutcome::kUnchanged:
      context_.Out.Line(DescribePackedEntry(context_.Say, outcome, entryNumber_, counts_, importFile_));
      return;
    case EntryOutcome::kRefused:
      context_.Out.Problem(DescribePackedEntry(context_.Say, outcome, entryNumber_, counts_, importFile_));
      return;
    // For these two the caller's message is the whole account; the outcomes above are worded from
    // the counts and do not use it.
    case EntryOutcome::kNoTextures:
    case EntryOutcome::kFailed: context_.Out.Problem(message); return;
  }
}

void PackReport::Finish() {
  if (!json_) return;
  document_.EndArray();
  document_.EndObject();
}

}  // namespace ldporter::kit
