#include "kit/list_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "archive/archive_listing.h"
#include "kit/json_writer.h"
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

void TellUnreadable(const NamedArchive& archive, KitContext& context) {
  context.Out.Problem(context.Say(L"Cannot read {}.", L"无法读取 {}。", {archive.Path}));
  context.Worsen(ExitStatus::kCannotRun);
}

// Each entry read again as it is written; false, with the problem told, when one cannot be
// (a file that changed since the summary was made).
template <class WriteEntry>
bool ForEachEntry(const OpenedArchive& opened, const NamedArchive& archive, const ArchiveListing& listing,
                  KitContext& context, WriteEntry write) {
  for (std::uint32_t entry = 0; entry < listing.EntriesInFile; ++entry) {
    const std::optional<ListedEntry> listed = ListEntry(opened, entry);
    if (!listed) {
      TellUnreadable(archive, context);
      return false;
    }
    write(*listed);
  }
  return true;
}

void WriteListingJson(const OpenedArchive& opened, const NamedArchive& archive, const ArchiveListing& listing,
                      KitContext& context) {
  JsonWriter json(context.Out);
  json.BeginObject();
  json.Member("archive", platform::TextToUtf8(archive.Path));
  json.Member("archive_size", listing.ArchiveSize);
  json.BeginArray("entries");
  const bool whole = ForEachEntry(opened, archive, listing, context, [&json](const ListedEntry& entry) {
    json.BeginObject();
    json.Member("compressed", entry.Compressed);
    json.Member("entry", entry.Entry);
    json.Member("offset", entry.Position);
    json.Member("plain_size", entry.PlainSize);
    json.Member("slot_size", entry.SlotSize);
    json.Member("stored_size", entry.StoredSize);
    json.EndObject();
  });
  if (!whole) return;
  json.EndArray();
  json.Member("entries_in_file", listing.EntriesInFile);
  json.Member("entry_count", listing.EntryCount);
  json.Member("unreferenced_bytes", listing.UnreferencedBytes);
  json.EndObject();
}

void PrintListing(const OpenedArchive& opened, const NamedArchive& archive, const ArchiveListing& listing,
                  KitContext& context) {
  const Words& say = context.Say;
  const ListedEntry& largest = listing.Largest;
  const std::wstring yes = say(L"yes", L"是");
  const std::wstring no = say(L"no", L"否");
  TextTable table(context.Out, {{say(L"entry", L"条目"), DigitCount(largest.Entry)},
                                {say(L"offset", L"偏移"), DigitCount(largest.Position)},
                                {say(L"stored", L"存储大小"), DigitCount(largest.StoredSize)},
                                {say(L"compressed", L"压缩"), WidestOf({yes, no})},
                                {say(L"plain", L"原始大小"), largest.PlainSize ? DigitCount(*largest.PlainSize) : 1},
                                {say(L"slot", L"槽大小"), DigitCount(largest.SlotSize)}});
  const bool whole = ForEachEntry(opened, archive, listing, context, [&](const ListedEntry& entry) {
    table.Row({entry.Entry, entry.Position, entry.StoredSize, entry.Compressed ? yes : no,
               entry.PlainSize ? TableCell(*entry.PlainSize) : TableCell(L"-"), entry.SlotSize});
  });
  if (!whole) return;
  context.Out.Line(say(L"{}: {} entries, {} bytes, {} bytes referenced by no entry.",
                       L"{}：{} 个条目，{} 字节，其中 {} 字节不属于任何条目。",
                       {archive.FileName, std::to_wstring(listing.EntryCount), std::to_wstring(listing.ArchiveSize),
                        std::to_wstring(listing.UnreferencedBytes)}));
  if (listing.EntriesInFile < listing.EntryCount) {
    context.Out.Line(
        say(L"The file ends inside the entry table: it holds the records of the first {} entries only; "
            L"the others read as empty.",
            L"文件在条目表中间结束：只含前 {} 个条目的记录，其余条目按空条目读取。",
            {std::to_wstring(listing.EntriesInFile)}));
  }
}

void RunList(const ListOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const std::optional<OpenedArchive> opened = OpenArchive(archive, options.Json, context);
  if (!opened) return;
  // The summary first, so that a file that cannot be read writes no listing.
  const std::optional<ArchiveListing> listing = ListArchive(*opened);
  if (!listing) {
    TellUnreadable(archive, context);
    return;
  }
  if (options.Json) {
    WriteListingJson(*opened, archive, *listing, context);
  } else {
    PrintListing(*opened, archive, *listing, context);
  }
  // A table cut short by the end of the file is damage.
  if (listing->EntriesInFile < listing->EntryCount) context.Worsen(ExitStatus::kFoundProblems);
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
