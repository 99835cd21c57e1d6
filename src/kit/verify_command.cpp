/*
 * Checks a range of an archive's entries by decoding them and reports what fails, as text lines or
 * as one JSON document. RunVerify reads the range, opens the archive and passes a VerifyFindings
 * to VerifyEntries; its callbacks need the clamped range first, since progress is counted from it,
 * and then the checked entries. Text findings are printed during the run, while JSON findings are
 * gathered and written after it. A run that does not finish gets neither summary nor document,
 * only a problem message and a worse exit status.
 */
#include "kit/verify_command.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_verify.h"
#include "front/verify_words.h"
#include "kit/entry_fault_key.h"
#include "kit/json_writer.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

// The name the command is run by, and its help is asked by.
constexpr std::wstring_view kCommandName = L"verify";

struct VerifyOptions {
  std::string Archive;
  RangeArguments Range;  // clamped to the table
  bool Textures = false;
  bool Json = false;
};

// A damaged entry, as the JSON document names it.
struct Failure {
  std::uint32_t Entry;
  EntryFault Fault;
};

// An entry whose textures have findings, as the JSON document names it.
struct DamagedTextures {
  std::uint32_t Entry;
  std::uint64_t HeaderOutside;
  std::uint64_t PixelsOutside;
  std::uint64_t CutContainers;
};

// Gathers what the run finds: as text, it tells each damaged entry as it is met and counts
// them; for JSON, which names them in a document that only a run to its end writes, it
// keeps a few numbers of each.
class VerifyFindings final : public VerifyReporter {
 public:
  VerifyFindings(KitContext& context, bool asText) : context_(context), asText_(asText) {}

  // Replaces the range as typed with the one really checked; the progress count, the summary, the
  // JSON document and the exit status all work from this copy.
  void RangeClamped(const EntryRange& range) override { Range = range; }

  void EntryChecked(const CheckedEntry& entry) override {
    // Counted from the start of the range, not of the archive: with Begin 10 and End 13, entry 11
    // is shown as 2 of 3.
    context_.Out.Progress(context_.Say(L"Checking", L"正在检查"), entry.Entry - Range.Begin + 1, Range.Size());
    if (entry.Fault != EntryFault::kNone) {
      ++FailureCount;
      if (!asText_) Failures.push_back({entry.Entry, entry.Fault});
      Tell(DescribeFault(context_.Say, entry.Fault, entry.Entry));
    }
    // Summed for damaged entries too, as the fault and the texture findings are judged apart: one
    // entry can be told twice, and texture findings do not raise FailureCount.
    Textures += entry.Textures;
    if (entry.Textures.HasFindings()) {
      const TextureCensus& census = entry.Textures;
      if (!asText_) {
        Damaged.push_back({entry.Entry, census.HeaderOutside, census.PixelsOutside, census.CutContainers});
      }
      Tell(DescribeTextureFindings(context_.Say, entry));
    }
  }

  EntryRange Range;
  // Kept apart from Failures, which stays empty in a text run, so the summary and the exit status
  // can rely on it in both modes.
  std::size_t FailureCount = 0;
  std::vector<Failure> Failures;         // for JSON
  std::vector<DamagedTextures> Damaged;  // for JSON
  TextureCensus Textures;

 private:
  void Tell(const std::wstring& line) {
    if (!asText_) return;
    // The progress display is closed first so that the finding gets a line of its own; the next
    // entry checked starts it again.
    context_.Out.EndProgress();
    context_.Out.Line(line);
  }

  KitContext& context_;
  bool asText_;
};

void WriteTexturesJson(JsonWriter& json, const VerifyFindings& findings) {
  const TextureCensus& census = findings.Textures;
  json.BeginObject("textures");
  // Members are written in alphabetical order here and in WriteFindingsJson, which is why the
  // findings array stands between dxt5 and header_outside.
  json.Member("containers", census.Containers);
  json.Member("cut_containers", census.CutContainers);
  json.Member("dxt1", census.Dxt1);
  json.Member("dxt5", census.Dxt5);
  json.BeginArray("findings");
  for (const DamagedTextures& entry : findings.Damaged) {
    json.BeginObject();
    json.Member("cut_containers", entry.CutContainers);
    json.Member("entry", entry.Entry);
    json.Member("header_outside", entry.HeaderOutside);
    json.Member("pixels_outside", entry.PixelsOutside);
    json.EndObject();
  }
  json.EndArray();
  json.Member("header_outside", census.HeaderOutside);
  json.Member("passed_over", census.PassedOver);
  json.Member("pixels_outside", census.PixelsOutside);
  json.Member("rgba32", census.Rgba32);
  json.EndObject();
}

void WriteFindingsJson(const NamedArchive& archive, const OpenedArchive& opened, const VerifyFindings& findings,
                       bool withTextures, const KitContext& context) {
  const EntryRange& range = findings.Range;
  const bool empty = range.Size() == 0;
  JsonWriter json(context.Out);
  json.BeginObject();
  json.Member("archive", platform::TextToUtf8(archive.Path));
  json.Member("entries_checked", range.Size());
  json.Member("entries_in_file", opened.Table.EntriesInFile());
  json.Member("entry_count", opened.Table.EntryCount());
  json.BeginArray("failures");
  for (const Failure& failure : findings.Failures) {
    json.BeginObject();
    json.Member("entry", failure.Entry);
    json.Member("error", FaultKey(failure.Fault));
    json.EndObject();
  }
  json.EndArray();
  // An empty range has no first or last entry, and End - 1 would wrap round if End were 0.
  // Otherwise End is one past the last entry: Begin 10 and End 13 give first 10 and last 12.
  json.Member("first", empty ? std::nullopt : std::optional<std::uint32_t>(range.Begin));
  json.Member("last", empty ? std::nullopt : std::optional<std::uint32_t>(range.End - 1));
  if (withTextures) {
    WriteTexturesJson(json, findings);
  }
  json.EndObject();
}

// Whether the range reaches entries whose records the file does not hold.
bool ReachesPastTheTable(const OpenedArchive& opened, const EntryRange& range) {
  // End is exclusive, so equality is still inside: with 80 records in the file, End 80 is covered
  // and End 81 is not.
  return range.End > opened.Table.EntriesInFile();
}

void PrintSummary(const NamedArchive& archive, const OpenedArchive& opened, const VerifyFindings& findings,
                  bool withTextures, const KitContext& context) {
  const Words& say = context.Say;
  const EntryRange& range = findings.Range;
  if (ReachesPastTheTable(opened, range)) context.Out.Line(DescribeCutTable(say, opened.Table.EntriesInFile()));
  if (withTextures) context.Out.Line(DescribeCensus(say, findings.Textures));
  context.Out.Line(DescribeChecked(say, archive.FileName, range, findings.FailureCount));
}

void TellEnding(const VerifyEnding& ending, const NamedArchive& archive, KitContext& context) {
  if (ending.Why == VerifyEnding::Reason::kFinished) return;
  context.Out.Problem(DescribeVerifyEnding(context.Say, ending, archive.Path));
  context.Worsen(ExitStatus::kCannotRun);
}

void RunVerify(const VerifyOptions& options, KitContext& context) {
  const std::optional<EntryNumbers> range = ReadRange(options.Range, kCommandName, context);
  if (!range) return;
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const std::optional<OpenedArchive> opened = OpenArchive(archive, options.Json, context);
  if (!opened) return;
  VerifyFindings findings(context, !options.Json);
  // The numbers go in as typed and unclamped; the range cut to the table comes back through
  // RangeClamped.
  const VerifyEnding ending = VerifyEntries(*opened, {range->First, range->Last, options.Textures}, findings);
  context.Out.EndProgress();
  // Leaving here keeps a partial JSON document from being written and a summary from claiming
  // entries that were not reached. In a text run, the findings already printed stay.
  if (ending.Why != VerifyEnding::Reason::kFinished) {
    TellEnding(ending, archive, context);
    return;
  }
  if (options.Json) {
    WriteFindingsJson(archive, *opened, findings, options.Textures, context);
  } else {
    PrintSummary(archive, *opened, findings, options.Textures, context);
  }
  // Any one of the three is enough. If the table announces 100 entries but the file holds records
  // for 80, a check reaching entry 99 ends with kFoundProblems even when no entry failed.
  if (findings.FailureCount != 0 || findings.Textures.HasFindings() || ReachesPastTheTable(*opened, findings.Range)) {
    context.Worsen(ExitStatus::kFoundProblems);
  }
}

}  // namespace

void AddVerifyCommand(CLI::App& app, KitContext& context) {
  // Shared with the callback because parsing, which fills the fields, happens after this function
  // returns.
  auto options = std::make_shared<VerifyOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      Utf8(kCommandName), Utf8(say(L"Decode entries as export does, writing nothing, and tell each one that fails",
                                   L"像导出一样解码条目但不写入任何文件，并指出每个出错的条目")));
  AddArchiveArgument(*command, options->Archive, say);
  AddRangeArguments(*command, options->Range,
                    say(L"the first entry to check (default 0)", L"要检查的第一个条目（默认 0）"),
                    say(L"the last entry to check (default the archive's last); a range past the archive is cut to "
                        L"it, as export cuts it",
                        L"要检查的最后一个条目（默认为存档的最后一个）；超出存档的范围与导出一样截断"),
                    options->Textures,
                    say(L"also check the texture containers of compressed entries and count their textures",
                        L"同时检查压缩条目中的贴图容器并按类型统计贴图"));
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunVerify(*options, context); });
}

}  // namespace ldporter::kit
