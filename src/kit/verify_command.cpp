#include "kit/verify_command.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive/archive_verify.h"
#include "front/verify_words.h"
#include "kit/entry_fault_key.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

struct VerifyOptions {
  std::string Archive;
  RangeArguments Range;  // clamped to the table
  bool Textures = false;
  bool Json = false;
};

// Gathers what the run finds and, as text, tells each damaged entry as it is met.
class VerifyFindings final : public VerifyReporter {
 public:
  VerifyFindings(KitContext& context, bool asText) : context_(context), asText_(asText) {}

  void RangeClamped(const EntryRange& range) override { Range = range; }

  void EntryChecked(const CheckedEntry& entry) override {
    context_.Out.Progress(context_.Say(L"Checking", L"正在检查"), entry.Entry - Range.Begin + 1, Range.Size());
    if (entry.Fault != EntryFault::kNone) {
      Failures.push_back(entry);
      Tell(DescribeFault(context_.Say, entry.Fault, entry.Entry));
    }
    Textures += entry.Textures;
    if (entry.Textures.HasFindings()) {
      DamagedTextures.push_back(entry);
      Tell(DescribeTextureFindings(context_.Say, entry));
    }
  }

  EntryRange Range;
  std::vector<CheckedEntry> Failures;
  std::vector<CheckedEntry> DamagedTextures;  // entries whose textures have findings
  TextureCensus Textures;

 private:
  void Tell(const std::wstring& line) {
    if (!asText_) return;
    context_.Out.EndProgress();
    context_.Out.Line(line);
  }

  KitContext& context_;
  bool asText_;
};

nlohmann::json CensusAsJson(const TextureCensus& census) {
  return {{"containers", census.Containers},
          {"cut_containers", census.CutContainers},
          {"dxt1", census.Dxt1},
          {"dxt5", census.Dxt5},
          {"rgba32", census.Rgba32},
          {"passed_over", census.PassedOver},
          {"header_outside", census.HeaderOutside},
          {"pixels_outside", census.PixelsOutside}};
}

nlohmann::json FindingsAsJson(const NamedArchive& archive, const OpenedArchive& opened, const VerifyFindings& findings,
                              bool withTextures) {
  const EntryRange& range = findings.Range;
  nlohmann::json failures = nlohmann::json::array();
  for (const CheckedEntry& failure : findings.Failures) {
    failures.push_back({{"entry", failure.Entry}, {"error", FaultKey(failure.Fault)}});
  }
  nlohmann::json document = {{"archive", platform::TextToUtf8(archive.Path)},
                             {"entry_count", opened.Table.EntryCount()},
                             {"entries_in_file", opened.Table.EntriesInFile()},
                             {"first", range.Size() == 0 ? nlohmann::json() : nlohmann::json(range.Begin)},
                             {"last", range.Size() == 0 ? nlohmann::json() : nlohmann::json(range.End - 1)},
                             {"entries_checked", range.Size()},
                             {"failures", std::move(failures)}};
  if (withTextures) {
    nlohmann::json textures = CensusAsJson(findings.Textures);
    nlohmann::json damaged = nlohmann::json::array();
    for (const CheckedEntry& entry : findings.DamagedTextures) {
      damaged.push_back({{"entry", entry.Entry},
                         {"header_outside", entry.Textures.HeaderOutside},
                         {"pixels_outside", entry.Textures.PixelsOutside},
                         {"cut_containers", entry.Textures.CutContainers}});
    }
    textures["findings"] = std::move(damaged);
    document["textures"] = std::move(textures);
  }
  return document;
}

// Whether the range reaches entries whose records the file does not hold.
bool ReachesPastTheTable(const OpenedArchive& opened, const EntryRange& range) {
  return range.End > opened.Table.EntriesInFile();
}

void PrintSummary(const NamedArchive& archive, const OpenedArchive& opened, const VerifyFindings& findings,
                  bool withTextures, const KitContext& context) {
  const Words& say = context.Say;
  const EntryRange& range = findings.Range;
  if (ReachesPastTheTable(opened, range)) context.Out.Line(DescribeCutTable(say, opened.Table.EntriesInFile()));
  if (withTextures) context.Out.Line(DescribeCensus(say, findings.Textures));
  context.Out.Line(DescribeChecked(say, archive.FileName, range, findings.Failures.size()));
}

void TellEnding(const VerifyEnding& ending, const NamedArchive& archive, KitContext& context) {
  if (ending.Why == VerifyEnding::Reason::kFinished) return;
  context.Out.Problem(DescribeVerifyEnding(context.Say, ending, archive.Path));
  context.Worsen(ExitStatus::kCannotRun);
}

void RunVerify(const VerifyOptions& options, KitContext& context) {
  const std::optional<EntryNumbers> range = ReadRange(options.Range, L"verify", context);
  if (!range) return;
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const std::optional<OpenedArchive> opened = OpenArchive(archive, options.Json, context);
  if (!opened) return;
  VerifyFindings findings(context, !options.Json);
  const VerifyEnding ending = VerifyEntries(*opened, {range->First, range->Last, options.Textures}, findings);
  context.Out.EndProgress();
  if (ending.Why != VerifyEnding::Reason::kFinished) {
    TellEnding(ending, archive, context);
    return;
  }
  if (options.Json) {
    context.Out.Json(FindingsAsJson(archive, *opened, findings, options.Textures));
  } else {
    PrintSummary(archive, *opened, findings, options.Textures, context);
  }
  if (!findings.Failures.empty() || findings.Textures.HasFindings() || ReachesPastTheTable(*opened, findings.Range)) {
    context.Worsen(ExitStatus::kFoundProblems);
  }
}

}  // namespace

void AddVerifyCommand(CLI::App& app, KitContext& context) {
  auto options = std::make_shared<VerifyOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      "verify", Utf8(say(L"Decode entries as export does, writing nothing, and tell each one that fails",
                         L"像导出一样解码条目但不写入任何文件，并指出每个出错的条目")));
  AddArchiveArgument(*command, options->Archive, say);
  AddRangeArguments(*command, options->Range,
                    say(L"the first entry to check (default 0)", L"要检查的第一个条目（默认 0）"),
                    say(L"the last entry to check (default the archive's last); a range past the archive is cut to "
                        L"it, as export cuts it",
                        L"要检查的最后一个条目（默认为存档的最后一个）；超出存档的范围与导出一样截断"),
                    options->Textures,
                    say(L"also check the texture containers of compressed entries and count their textures",
                        L"同时检查压缩条目中的纹理容器并按类型统计纹理"));
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunVerify(*options, context); });
}

}  // namespace ldporter::kit
