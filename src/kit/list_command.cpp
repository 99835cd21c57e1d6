#include "kit/list_command.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_listing.h"
#include "archive/archive_verify.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "kit/kit_table.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

struct ListOptions {
  std::string Archive;
  bool Textures = false;
  bool Json = false;
};

// Each entry's textures as verify counts them; nothing for an entry that does not decode.
using EntryTextures = std::vector<std::optional<TextureCensus>>;

class TextureCounts final : public VerifyReporter {
 public:
  explicit TextureCounts(const OpenedArchive& archive) : Counts(archive.Table.EntriesInFile()), archive_(archive) {}

  void RangeClamped(const EntryRange& /*range*/) override {}
  // A plain entry is not looked into, so its data past the end of the file takes nothing.
  void EntryChecked(const CheckedEntry& entry) override {
    if (entry.Fault == EntryFault::kNone || !archive_.Table.At(entry.Entry).IsCompressed()) {
      Counts[entry.Entry] = entry.Textures;
    }
  }

  EntryTextures Counts;

 private:
  const OpenedArchive& archive_;
};

// The textures of every entry the file holds the record of; nothing, with the problem
// told, when the archive cannot be read.
std::optional<EntryTextures> CountTextures(const NamedArchive& archive, const OpenedArchive& opened,
                                           KitContext& context) {
  TextureCounts counts(opened);
  const VerifyEnding ending =
      VerifyEntries(opened, {0, std::numeric_limits<std::uint32_t>::max(), /*WithTextures=*/true}, counts);
  switch (ending.Why) {
    case VerifyEnding::Reason::kFinished: return std::move(counts.Counts);
    case VerifyEnding::Reason::kEntryUnreadable:
      context.Out.Problem(context.Say(L"Cannot read {} at the data of entry {}.", L"无法读取 {} 中条目 {} 的数据。",
                                      {archive.Path, std::to_wstring(ending.Entry)}));
      break;
    case VerifyEnding::Reason::kNoMemory:
      context.Out.Problem(context.Say(L"Not enough memory to count the textures of entry {}.",
                                      L"内存不足，无法统计条目 {} 的纹理。", {std::to_wstring(ending.Entry)}));
      break;
    case VerifyEnding::Reason::kStopped: break;  // TextureCounts never asks to stop
  }
  context.Worsen(ExitStatus::kCannotRun);
  return std::nullopt;
}

nlohmann::json CountsAsJson(const std::optional<TextureCensus>& census) {
  if (!census) return nullptr;
  return {
      {"dxt1", census->Dxt1}, {"dxt5", census->Dxt5}, {"rgba32", census->Rgba32}, {"passed_over", census->PassedOver}};
}

nlohmann::json ListingAsJson(const NamedArchive& archive, const ArchiveListing& listing,
                             const std::optional<EntryTextures>& textures) {
  nlohmann::json entries = nlohmann::json::array();
  for (const ListedEntry& entry : listing.Entries) {
    entries.push_back({{"entry", entry.Entry},
                       {"offset", entry.Position},
                       {"stored_size", entry.StoredSize},
                       {"compressed", entry.Compressed},
                       {"plain_size", entry.PlainSize ? nlohmann::json(*entry.PlainSize) : nlohmann::json()},
                       {"slot_size", entry.SlotSize}});
    if (textures) entries.back()["textures"] = CountsAsJson((*textures)[entry.Entry]);
  }
  return {{"archive", platform::TextToUtf8(archive.Path)},   {"entry_count", listing.EntryCount},
          {"entries_in_file", listing.Entries.size()},       {"archive_size", listing.ArchiveSize},
          {"unreferenced_bytes", listing.UnreferencedBytes}, {"entries", std::move(entries)}};
}

void PrintListing(const NamedArchive& archive, const ArchiveListing& listing,
                  const std::optional<EntryTextures>& textures, const KitContext& context) {
  const Words& say = context.Say;
  std::vector<std::wstring> headings = {say(L"entry", L"条目"),      say(L"offset", L"偏移"),
                                        say(L"stored", L"存储大小"), say(L"compressed", L"压缩"),
                                        say(L"plain", L"原始大小"),  say(L"slot", L"槽大小")};
  if (textures) headings.insert(headings.end(), {L"DXT1", L"DXT5", L"RGBA32", say(L"passed over", L"跳过")});
  TextTable table(std::move(headings));
  for (const ListedEntry& entry : listing.Entries) {
    std::vector<std::wstring> row = {std::to_wstring(entry.Entry),
                                     std::to_wstring(entry.Position),
                                     std::to_wstring(entry.StoredSize),
                                     entry.Compressed ? say(L"yes", L"是") : say(L"no", L"否"),
                                     entry.PlainSize ? std::to_wstring(*entry.PlainSize) : L"-",
                                     std::to_wstring(entry.SlotSize)};
    if (textures) {
      const std::optional<TextureCensus>& census = (*textures)[entry.Entry];
      for (const std::uint64_t count : {census ? census->Dxt1 : 0, census ? census->Dxt5 : 0,
                                        census ? census->Rgba32 : 0, census ? census->PassedOver : 0}) {
        row.push_back(census ? std::to_wstring(count) : L"-");
      }
    }
    table.Add(std::move(row));
  }
  table.Print(context.Out);
  context.Out.Line(say(L"{}: {} entries, {} bytes, {} bytes referenced by no entry.",
                       L"{}：{} 个条目，{} 字节，其中 {} 字节不属于任何条目。",
                       {archive.FileName, std::to_wstring(listing.EntryCount), std::to_wstring(listing.ArchiveSize),
                        std::to_wstring(listing.UnreferencedBytes)}));
  if (listing.Entries.size() < listing.EntryCount) {
    context.Out.Line(
        say(L"The file ends inside the entry table: it holds the records of the first {} entries only; "
            L"the others read as empty.",
            L"文件在条目表中间结束：只含前 {} 个条目的记录，其余条目按空条目读取。",
            {std::to_wstring(listing.Entries.size())}));
  }
}

void RunList(const ListOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const std::optional<OpenedArchive> opened = OpenArchive(archive, options.Json, context);
  if (!opened) return;
  const std::optional<ArchiveListing> listing = ListArchive(*opened);
  if (!listing) {
    context.Out.Problem(context.Say(L"Cannot read {}.", L"无法读取 {}。", {archive.Path}));
    context.Worsen(ExitStatus::kCannotRun);
    return;
  }
  std::optional<EntryTextures> textures;
  if (options.Textures) {
    textures = CountTextures(archive, *opened, context);
    if (!textures) return;
  }
  if (options.Json) {
    context.Out.Json(ListingAsJson(archive, *listing, textures));
  } else {
    PrintListing(archive, *listing, textures, context);
  }
  // A table cut short by the end of the file is damage.
  if (listing->Entries.size() < listing->EntryCount) context.Worsen(ExitStatus::kFoundProblems);
}

}  // namespace

void AddListCommand(CLI::App& app, KitContext& context) {
  auto options = std::make_shared<ListOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      "list", Utf8(say(L"List the entries of an archive and the space they take", L"列出存档的条目及其占用的空间")));
  AddArchiveArgument(*command, options->Archive, say);
  command->add_flag(
      "--textures", options->Textures,
      Utf8(say(L"also count each entry's textures by kind, decoding the compressed entries as verify does",
               L"同时像 verify 一样解码压缩条目，按类型统计每个条目的纹理")));
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunList(*options, context); });
}

}  // namespace ldporter::kit
