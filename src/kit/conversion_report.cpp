/*
 * Collects the result of each conversion, raises the exit status as results arrive and tells them
 * in one of two ways. As text, Add prints at once and Finish adds the counts; for JSON, Add only
 * stores the file and Finish writes the whole document. Finish therefore has to come once, after
 * the last Add.
 */
#include "kit/conversion_report.h"

#include <nlohmann/json.hpp>

#include "kit/json_writer.h"
#include "kit/shape_json.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

OutcomeRow RowOf(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::kWritten: return {"written", ExitStatus::kAllWell};
    case ConversionOutcome::kRefused: return {"refused", ExitStatus::kFoundProblems};
    case ConversionOutcome::kFailed: return {"failed", ExitStatus::kCannotRun};
    case ConversionOutcome::kKeptEdited: return {"kept_edited", ExitStatus::kAllWell};
  }
  return {"", ExitStatus::kCannotRun};
}

// JsonWriter is given the members one after another, and they are listed here in alphabetical
// order; a new one goes in its sorted place. Optional facts are left out when they are not known,
// but "shape" is there for every file, null if need be.
void WriteFileJson(JsonWriter& json, const Conversion& file) {
  json.BeginObject();
  if (file.AlphaDropped) json.Member("alpha_dropped", *file.AlphaDropped);
  json.Member("dds", platform::TextToUtf8(file.Dds));
  if (file.DdsReason) json.Member("dds_reason", file.DdsReason);
  json.Member("outcome", RowOf(file.Outcome).Key);
  json.Member("png", platform::TextToUtf8(file.Png));
  if (file.PngHeight) json.Member("png_height", *file.PngHeight);
  if (file.PngWidth) json.Member("png_width", *file.PngWidth);
  json.Member("reason", file.Reason);
  json.Key("shape");
  if (file.Shape) {
    json.Value(ShapeJson(*file.Shape));
  } else {
    json.Null();
  }
  if (file.TransparencyLost) json.Member("transparency_lost", *file.TransparencyLost);
  json.EndObject();
}

}  // namespace

void ConversionReport::Add(Conversion conversion) {
  context_.Worsen(RowOf(conversion.Outcome).Status);
  // The outcome's value is the index, so the array's size must cover each enumerator; a fifth
  // outcome needs a fifth place.
  ++counts_[static_cast<std::size_t>(conversion.Outcome)];
  if (json_) {
    // The document has no use for the texts, and dropping them keeps a long run's list small.
    // Warnings are thus not shown with JSON.
    conversion.Message.clear();
    conversion.Warnings.clear();
    files_.push_back(std::move(conversion));
    return;
  }
  for (const std::wstring& warning : conversion.Warnings) context_.Out.Problem(warning);
  if (conversion.Outcome == ConversionOutcome::kWritten || conversion.Outcome == ConversionOutcome::kKeptEdited) {
    context_.Out.Line(conversion.Message);
  } else {
    context_.Out.Problem(conversion.Message);
  }
}

// A missing path enters neither the counts nor the file list; it shows only as a problem told and
// in the exit status.
void ConversionReport::Missing(const std::wstring& path) {
  context_.Out.Problem(DescribeMissing(context_.Say, path));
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
    JsonWriter json(context_.Out);
    json.BeginObject();
    json.Member("failed", std::uint64_t{failed});
    json.BeginArray("files");
    for (const Conversion& file : files_) WriteFileJson(json, file);
    json.EndArray();
    json.Member("kept_edited", std::uint64_t{kept});
    json.Member("refused", std::uint64_t{refused});
    json.Member("written", std::uint64_t{written});
    json.EndObject();
    return;
  }
  // The counts line below takes only the other three figures, so kept pictures get a line of their
  // own, and none when there are none.
  if (kept != 0) {
    context_.Out.Line(DescribeKeptPictures(context_.Say, kept));
  }
  context_.Out.Line(DescribeConversionCounts(context_.Say, written, refused, failed));
}

}  // namespace ldporter::kit
