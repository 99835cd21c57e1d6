#include "kit/verify_command.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive/archive_verify.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

struct VerifyOptions {
  std::string Archive;
  std::uint32_t First = 0;
  std::uint32_t Last = std::numeric_limits<std::uint32_t>::max();  // the range is clamped to the table
  bool Textures = false;
  bool Json = false;
};

std::wstring Number(std::uint64_t number) { return std::to_wstring(number); }

const char* FaultKey(EntryFault fault) {
  switch (fault) {
    case EntryFault::kBadRecord: return "bad_record";
    case EntryFault::kLengthMismatch: return "length_mismatch";
    case EntryFault::kPastEnd: return "past_end";
    case EntryFault::kNone: break;
  }
  return "none";
}

std::wstring DescribeFault(const Words& say, EntryFault fault, std::uint32_t entry) {
  switch (fault) {
    case EntryFault::kBadRecord:
      return say(L"Entry {}: a record of its data is damaged.", L"条目 {}：数据中有损坏的记录。", {Number(entry)});
    case EntryFault::kLengthMismatch:
      return say(L"Entry {}: its records decode to another length than its length field says.",
                 L"条目 {}：记录解码后的长度与其长度字段不符。", {Number(entry)});
    case EntryFault::kPastEnd:
      return say(L"Entry {}: its data runs past the end of the archive.", L"条目 {}：数据超出了存档的末尾。",
                 {Number(entry)});
    case EntryFault::kNone: break;
  }
  return {};
}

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
      const TextureCensus& census = entry.Textures;
      Tell(context_.Say(
          L"Entry {}: {} with their header outside their container, {} with their pixel data "
          L"outside it, {} too short for their table.",
          L"条目 {}：{} 个纹理的头部超出容器，{} 个纹理的像素数据超出容器，{} 个容器短于其表头。",
          {Number(entry.Entry), context_.Say.Counted(census.HeaderOutside, L"texture", L"textures"),
           Number(census.PixelsOutside), context_.Say.Counted(census.CutContainers, L"container", L"containers")}));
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
  if (ReachesPastTheTable(opened, range)) {
    context.Out.Line(say(
        L"The file ends inside the entry table: entries from {} on have no record in it and read "
        L"as empty.",
        L"文件在条目表中间结束：从条目 {} 起在文件中没有记录，按空条目读取。", {Number(opened.Table.EntriesInFile())}));
  }
  if (withTextures) {
    const TextureCensus& census = findings.Textures;
    context.Out.Line(
        say(L"Textures: {}; {} DXT1, {} DXT5, {} RGBA32; {} of other kinds passed over; {} "
            L"with their header outside their container, {} with their pixel data outside it; {} "
            L"too short for their table.",
            L"纹理：{} 个容器；DXT1 {} 个，DXT5 {} 个，RGBA32 {} 个；跳过其他类型 {} 个；头部超出容器 {} "
            L"个，像素数据超出容器 {} 个；短于其表头的容器 {} 个。",
            {say.Counted(census.Containers, L"container", L"containers"), Number(census.Dxt1), Number(census.Dxt5),
             Number(census.Rgba32), Number(census.PassedOver), Number(census.HeaderOutside),
             Number(census.PixelsOutside), say.Counted(census.CutContainers, L"container", L"containers")}));
  }
  if (range.Size() == 0) {
    context.Out.Line(say(L"{}: no entry in the range.", L"{}：范围内没有条目。", {archive.FileName}));
    return;
  }
  context.Out.Line(say(L"{}: entries {} to {} checked ({} in all), {} damaged.",
                       L"{}：已检查条目 {} 到 {}（共 {} 个），{} 个已损坏。",
                       {archive.FileName, Number(range.Begin), Number(range.End - 1), Number(range.Size()),
                        Number(findings.Failures.size())}));
}

void TellEnding(const VerifyEnding& ending, const NamedArchive& archive, KitContext& context) {
  const std::wstring entry = Number(ending.Entry);
  switch (ending.Why) {
    case VerifyEnding::Reason::kFinished: return;
    case VerifyEnding::Reason::kEntryUnreadable:
      context.Out.Problem(context.Say(L"Cannot read {} at the data of entry {}.", L"无法读取 {} 中条目 {} 的数据。",
                                      {archive.Path, entry}));
      break;
    case VerifyEnding::Reason::kNoMemory:
      context.Out.Problem(
          context.Say(L"Not enough memory to check entry {}.", L"内存不足，无法检查条目 {}。", {entry}));
      break;
  }
  context.Worsen(ExitStatus::kCannotRun);
}

void RunVerify(const VerifyOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const std::optional<OpenedArchive> opened = OpenArchive(archive, options.Json, context);
  if (!opened) return;
  VerifyFindings findings(context, !options.Json);
  const VerifyEnding ending = VerifyEntries(*opened, {options.First, options.Last, options.Textures}, findings);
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
  command->add_option("FIRST", options->First,
                      Utf8(say(L"the first entry to check (default 0)", L"要检查的第一个条目（默认 0）")));
  command->add_option("LAST", options->Last,
                      Utf8(say(L"the last entry to check (default the archive's last); a range past the archive is cut "
                               L"to it, as export cuts it",
                               L"要检查的最后一个条目（默认为存档的最后一个）；超出存档的范围与导出一样截断")));
  command->add_flag("--textures", options->Textures,
                    Utf8(say(L"also check the texture containers of compressed entries and count their textures",
                             L"同时检查压缩条目中的纹理容器并按类型统计纹理")));
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunVerify(*options, context); });
}

}  // namespace ldporter::kit
