#include "kit/pack_report.h"

#include "kit/json_or_null.h"
#include "kit/texture_words.h"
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

std::wstring WhyRefused(const Words& say, const ReplacementResult& result, const TextureFile* other) {
  switch (result.Outcome) {
    case ReplacementOutcome::kUnchanged:
    case ReplacementOutcome::kReplaced: break;
    case ReplacementOutcome::kNoSuchTexture:
      return say(L"the entry has no texture that export names so", L"条目中没有导出时以此命名的贴图");
    case ReplacementOutcome::kUnreadableDds: return say(L"it is {}", L"它{}", {DescribeDdsParse(say, result.DdsParse)});
    case ReplacementOutcome::kOtherFormat:
    case ReplacementOutcome::kOtherSize:
    case ReplacementOutcome::kOtherLevelCount:
      return say(L"it is {}, and the texture is {}", L"它是 {}，而贴图是 {}",
                 {DescribeShape(say, result.File), DescribeShape(say, result.Texture)});
    case ReplacementOutcome::kSameTexture:
      return say(L"another file is for the same texture", L"另一个文件对应同一贴图");
    case ReplacementOutcome::kOverlapsOther:
      return say(
          L"its pixel data shares bytes of the entry with that of {}, and the two files differ there; give "
          L"both the same pixels",
          L"它的像素数据与 {} 的共用条目中的字节，而两个文件在此处不同；请让两者的像素相同",
          {other != nullptr ? std::wstring_view(other->Path) : std::wstring_view()});
  }
  return {};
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
  if (!json_) return;
  document_.BeginObject();
  document_.Member("archive", platform::TextToUtf8(archive));
  document_.BeginArray("entries");
}

void PackReport::BeginEntry(std::uint32_t entry, const std::wstring& entryFile, const std::wstring& importFile) {
  entryNumber_ = entry;
  importFile_ = importFile;
  replaced_ = unchanged_ = refused_ = 0;
  pictures_.clear();
  entry_ = {{"entry", entry},
            {"entry_file", platform::TextToUtf8(entryFile)},
            {"import_file", platform::TextToUtf8(importFile)},
            {"textures", nlohmann::json::array()},
            {"passed_over", nlohmann::json::array()}};
}

void PackReport::PassedOver(const std::wstring& path) {
  entry_["passed_over"].push_back(platform::TextToUtf8(path));
  if (json_) return;
  context_.Out.Problem(context_.Say(L"{} is passed over: export names its files <sub-file>_<index>.dds.",
                                    L"已跳过 {}：导出的文件名形如 <子文件>_<序号>.dds。", {path}));
}

void PackReport::AddTexture(const TextureFile& file, const char* outcome, const char* reason,
                            const nlohmann::json& details) {
  nlohmann::json texture = {{"file", platform::TextToUtf8(file.Path)},
                            {"sub", file.Name.SubNumber},
                            {"index", file.Name.Index},
                            {"outcome", outcome},
                            {"reason", JsonOrNull(reason)}};
  const auto picture = pictures_.find(file.Path);
  texture["picture"] = JsonOrNull(picture == pictures_.end() ? nullptr : picture->second);
  texture.update(details);
  entry_["textures"].push_back(std::move(texture));
}

void PackReport::Judged(const TextureFile& file, const ReplacementResult& result, const TextureFile* overlapped) {
  const bool found = result.Outcome != ReplacementOutcome::kNoSuchTexture;
  const bool read = found && result.Outcome != ReplacementOutcome::kUnreadableDds &&
                    result.Outcome != ReplacementOutcome::kSameTexture;
  nlohmann::json details = {{"texture", found ? ShapeJson(result.Texture) : nlohmann::json()},
                            {"dds", read ? ShapeJson(result.File) : nlohmann::json()}};
  if (result.Outcome == ReplacementOutcome::kUnreadableDds) details["dds_reason"] = DdsParseKey(result.DdsParse);
  if (overlapped != nullptr) details["overlaps"] = platform::TextToUtf8(overlapped->Path);
  const Words& say = context_.Say;
  switch (result.Outcome) {
    case ReplacementOutcome::kReplaced:
      ++replaced_;
      AddTexture(file, "replaced", nullptr, details);
      if (!json_) context_.Out.Line(say(L"{}: replaced.", L"{}：已替换。", {file.Path}));
      return;
    case ReplacementOutcome::kUnchanged:
      ++unchanged_;
      AddTexture(file, "unchanged", nullptr, details);
      if (!json_) context_.Out.Line(say(L"{}: unchanged.", L"{}：未改变。", {file.Path}));
      return;
    default: break;
  }
  ++refused_;
  AddTexture(file, "refused", ReplacementKey(result.Outcome), details);
  if (!json_)
    context_.Out.Problem(
        say(L"{} is refused: {}.", L"已拒绝 {}：{}。", {file.Path, WhyRefused(say, result, overlapped)}));
}

void PackReport::Unread(const TextureFile& file, FileReadOutcome outcome) {
  AddTexture(file, "failed", FileReadKey(outcome), {{"texture", nullptr}, {"dds", nullptr}});
  if (!json_) context_.Out.Problem(DescribeFileRead(context_.Say, outcome, file.Path));
}

void PackReport::PictureDiffers(const TextureFile& file, const std::wstring& png, bool made,
                                const std::wstring& message) {
  pictures_[file.Path] = made ? "dds_made" : "differs";
  if (json_) return;
  if (made) {
    context_.Out.Line(message);
    return;
  }
  const std::wstring pngName = png.substr(FileNameStart(png));
  const std::wstring ddsName = file.Path.substr(FileNameStart(file.Path));
  context_.Out.Problem(context_.Say(L"{} differs from {}: make its DDS with ldkit dds, or pack with --png",
                                    L"{} 与 {} 不同：请用 ldkit dds 生成其 DDS，或加 --png 打包", {pngName, ddsName}));
}

void PackReport::PictureNotMade(const TextureFile& file, const Conversion& conversion) {
  ++refused_;
  pictures_[file.Path] = "dds_not_made";
  AddTexture(file, "refused", "dds_not_made",
             {{"texture", nullptr}, {"dds", nullptr}, {"png_reason", conversion.Reason}});
  Warn(conversion.Message);
}

void PackReport::Warn(const std::wstring& warning) const {
  if (!json_) context_.Out.Problem(warning);
}

void PackReport::EndEntry(EntryOutcome outcome, const char* reason, const std::wstring& message) {
  const OutcomeRow row = RowOf(outcome);
  context_.Worsen(row.Status);
  entry_["outcome"] = row.Key;
  entry_["reason"] = JsonOrNull(reason);
  entry_["replaced"] = replaced_;
  entry_["unchanged"] = unchanged_;
  entry_["refused"] = refused_;
  if (json_) {
    document_.Value(entry_);
    return;
  }
  const Words& say = context_.Say;
  const std::wstring entry = std::to_wstring(entryNumber_);
  switch (outcome) {
    case EntryOutcome::kWritten:
      context_.Out.Line(say(L"Entry {}: {} replaced, {} unchanged; wrote {}.",
                            L"条目 {}：替换 {} 个，未改变 {} 个；已写出 {}。",
                            {entry, std::to_wstring(replaced_), std::to_wstring(unchanged_), importFile_}));
      return;
    case EntryOutcome::kUnchanged:
      context_.Out.Line(say(L"Entry {}: no texture changed, so {} is not written.",
                            L"条目 {}：没有贴图改变，因此不写出 {}。", {entry, importFile_}));
      return;
    case EntryOutcome::kRefused:
      context_.Out.Problem(say(L"Entry {}: {} refused, so {} is not written.",
                               L"条目 {}：拒绝了 {} 个 DDS 文件，因此不写出 {}。",
                               {entry, say.Counted(refused_, L"DDS file", L"DDS files"), importFile_}));
      return;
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
