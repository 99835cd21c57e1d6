#include "kit/conversion_report.h"

#include "kit/texture_words.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

const char* OutcomeKey(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::kWritten: return "written";
    case ConversionOutcome::kRefused: return "refused";
    case ConversionOutcome::kFailed: return "failed";
    case ConversionOutcome::kKeptEdited: return "kept_edited";
  }
  return "";
}

ExitStatus StatusOf(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::kWritten:
    case ConversionOutcome::kKeptEdited: return ExitStatus::kAllWell;
    case ConversionOutcome::kRefused: return ExitStatus::kFoundProblems;
    case ConversionOutcome::kFailed: return ExitStatus::kCannotRun;
  }
  return ExitStatus::kCannotRun;
}

}  // namespace

Conversion Ended(Conversion conversion, ConversionOutcome outcome, std::string reason, std::wstring message) {
  conversion.Outcome = outcome;
  conversion.Reason = std::move(reason);
  conversion.Message = std::move(message);
  return conversion;
}

void ConversionReport::Add(Conversion conversion) {
  context_.Worsen(StatusOf(conversion.Outcome));
  ++counts_[static_cast<std::size_t>(conversion.Outcome)];
  if (json_) {
    nlohmann::json file = {{"dds", platform::TextToUtf8(conversion.Dds)},
                           {"png", platform::TextToUtf8(conversion.Png)},
                           {"outcome", OutcomeKey(conversion.Outcome)},
                           {"reason", conversion.Reason.empty() ? nlohmann::json() : nlohmann::json(conversion.Reason)},
                           {"shape", conversion.Shape ? ShapeJson(*conversion.Shape) : nlohmann::json()}};
    file.update(conversion.Details);
    files_.push_back(std::move(file));
    return;
  }
  for (const std::wstring& warning : conversion.Warnings) context_.Out.Problem(warning);
  if (conversion.Outcome == ConversionOutcome::kWritten || conversion.Outcome == ConversionOutcome::kKeptEdited) {
    context_.Out.Line(conversion.Message);
  } else {
    context_.Out.Problem(conversion.Message);
  }
}

void ConversionReport::Missing(const std::wstring& path) {
  context_.Out.Problem(context_.Say(L"{} does not exist.", L"{} 不存在。", {path}));
  context_.Worsen(ExitStatus::kCannotRun);
}

void ConversionReport::Unmatched(const std::wstring& pattern) {
  context_.Out.Problem(context_.Say(L"No file matches {}.", L"没有与 {} 匹配的文件。", {pattern}));
  context_.Worsen(ExitStatus::kCannotRun);
}

void ConversionReport::Finish() {
  const std::size_t written = counts_[static_cast<std::size_t>(ConversionOutcome::kWritten)];
  const std::size_t refused = counts_[static_cast<std::size_t>(ConversionOutcome::kRefused)];
  const std::size_t failed = counts_[static_cast<std::size_t>(ConversionOutcome::kFailed)];
  const std::size_t kept = counts_[static_cast<std::size_t>(ConversionOutcome::kKeptEdited)];
  if (json_) {
    context_.Out.Json({{"files", std::move(files_)},
                       {"written", written},
                       {"refused", refused},
                       {"failed", failed},
                       {"kept_edited", kept}});
    return;
  }
  if (kept != 0) {
    context_.Out.Line(
        context_.Say(L"{} edited pictures kept.", L"保留了 {} 张已编辑的图片。", {std::to_wstring(kept)}));
  }
  context_.Out.Line(context_.Say(L"{} written, {} refused, {} could not be read or written.",
                                 L"写出 {} 个，拒绝 {} 个，{} 个无法读取或写入。",
                                 {std::to_wstring(written), std::to_wstring(refused), std::to_wstring(failed)}));
}

}  // namespace ldporter::kit
