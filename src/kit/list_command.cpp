#include "kit/list_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "archive/archive_listing.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "kit/kit_table.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

struct ListOptions {
  std::string Archive;
  bool Json = false;
};

nlohmann::json ListingAsJson(const NamedArchive& archive, const ArchiveListing& listing) {
  nlohmann::json entries = nlohmann::json::array();
  for (const ListedEntry& entry : listing.Entries) {
    entries.push_back({{"entry", entry.Entry},
                       {"offset", entry.Position},
                       {"stored_size", entry.StoredSize},
                       {"compressed", entry.Compressed},
                       {"plain_size", entry.PlainSize ? nlohmann::json(*entry.PlainSize) : nlohmann::json()},
                       {"slot_size", entry.SlotSize}});
  }
  return {{"archive", platform::TextToUtf8(archive.Path)},   {"entry_count", listing.EntryCount},
          {"entries_in_file", listing.Entries.size()},       {"archive_size", listing.ArchiveSize},
          {"unreferenced_bytes", listing.UnreferencedBytes}, {"entries", std::move(entries)}};
}

void PrintListing(const NamedArchive& archive, const ArchiveListing& listing, const KitContext& context) {
  const Words& say = context.Say;
  TextTable table({say(L"entry", L"条目"), say(L"offset", L"偏移"), say(L"stored", L"存储大小"),
                   say(L"compressed", L"压缩"), say(L"plain", L"原始大小"), say(L"slot", L"槽大小")});
  for (const ListedEntry& entry : listing.Entries) {
    table.Add({std::to_wstring(entry.Entry), std::to_wstring(entry.Position), std::to_wstring(entry.StoredSize),
               entry.Compressed ? say(L"yes", L"是") : say(L"no", L"否"),
               entry.PlainSize ? std::to_wstring(*entry.PlainSize) : L"-", std::to_wstring(entry.SlotSize)});
  }
  table.Print(context.Out);
  context.Out.Line(say(L"{}: {}, {}, {} referenced by no entry.",
                       L"{}：{} 个条目，{} 字节，其中 {} 字节不属于任何条目。",
                       {archive.FileName, say.Counted(listing.EntryCount, L"entry", L"entries"),
                        say.Counted(listing.ArchiveSize, L"byte", L"bytes"),
                        say.Counted(listing.UnreferencedBytes, L"byte", L"bytes")}));
  if (listing.Entries.size() < listing.EntryCount) {
    context.Out.Line(
        say(L"The file ends inside the entry table: it holds the records of the first {} only; the others read as "
            L"empty.",
            L"文件在条目表中间结束：只含前 {} 个条目的记录，其余条目按空条目读取。",
            {say.Counted(listing.Entries.size(), L"entry", L"entries")}));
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
  if (options.Json) {
    context.Out.Json(ListingAsJson(archive, *listing));
  } else {
    PrintListing(archive, *listing, context);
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
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunList(*options, context); });
}

}  // namespace ldporter::kit
