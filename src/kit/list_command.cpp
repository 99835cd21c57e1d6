/*
 * Adds the list command, which writes the entries an archive file holds the records of, as an
 * aligned table or as one JSON document. RunList opens the archive, then takes the summary and,
 * when asked, the texture counts before any of the listing is written, and hands them to one of
 * two writers. Both writers go through ForEachEntry, which reads the entries again one at a time,
 * so no list of them is built here. A failure tells a problem, sets kCannotRun and ends the run;
 * an entry table cut short still gives a listing, but with kFoundProblems.
 */
#include "kit/list_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_listing.h"
#include "archive/archive_verify.h"
#include "kit/json_writer.h"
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

// Collects the texture counts while VerifyEntries runs and calls it back. Counts has one place for
// each entry in the file, empty at first, and is indexed by entry number.
class TextureCounts final : public VerifyReporter {
 public:
  explicit TextureCounts(const OpenedArchive& archive) : Counts(archive.Table.EntriesInFile()), archive_(archive) {}

  void RangeClamped(const EntryRange& /*range*/) override {}
  // A plain entry is not looked into, so its data past the end of the file takes nothing.
  void EntryChecked(const CheckedEntry& entry) override {
    // A compressed entry with a fault keeps its empty place, which the writers show as null or "-"
    // rather than as zero textures.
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
  // The range runs to the largest number instead of a computed last entry, which is why
  // RangeClamped has nothing to tell.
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
                                      L"内存不足，无法统计条目 {} 的贴图。", {std::to_wstring(ending.Entry)}));
      break;
    case VerifyEnding::Reason::kStopped: break;  // TextureCounts never asks to stop
  }
  // Each ending but kFinished comes here, so a count that did not finish is never returned in
  // part.
  context.Worsen(ExitStatus::kCannotRun);
  return std::nullopt;
}

nlohmann::json CountsAsJson(const std::optional<TextureCensus>& census) {
  // A JSON null, which keeps an entry that could not be counted apart from one whose counts are
  // all 0.
  if (!census) return nullptr;
  return {
      {"dxt1", census->Dxt1}, {"dxt5", census->Dxt5}, {"rgba32", census->Rgba32}, {"passed_over", census->PassedOver}};
}

// The four counts of a texture column, in the order of the table's columns.
std::array<std::uint64_t, 4> CensusCounts(const TextureCensus& census) {
  // PrintListing adds its texture columns in this same order and matches them by position, so a
  // change here needs the same change there.
  return {census.Dxt1, census.Dxt5, census.Rgba32, census.PassedOver};
}

void TellUnreadable(const NamedArchive& archive, KitContext& context) {
  context.Out.Problem(DescribeUnreadable(context.Say, archive.Path));
  context.Worsen(ExitStatus::kCannotRun);
}

// Each entry read again as it is written; false, with the problem told, when one cannot be
// (a file that changed since the summary was made).
template <class WriteEntry>
bool ForEachEntry(const OpenedArchive& opened, const NamedArchive& archive, const ArchiveListing& listing,
                  KitContext& context, WriteEntry write) {
  LengthFieldReader fields(opened.File);
  // Goes to EntriesInFile, not EntryCount: a table of 100 entries whose file holds 60 records
  // gives 60 rows.
  for (std::uint32_t entry = 0; entry < listing.EntriesInFile; ++entry) {
    const std::optional<ListedEntry> listed = ListEntry(opened, entry, fields);
    if (!listed) {
      // What `write` was given before this stays written; the callers see false and leave out
      // their closing part.
      TellUnreadable(archive, context);
      return false;
    }
    write(*listed);
  }
  return true;
}

void WriteListingJson(const OpenedArchive& opened, const NamedArchive& archive, const ArchiveListing& listing,
                      const std::optional<EntryTextures>& textures, KitContext& context) {
  JsonWriter json(context.Out);
  json.BeginObject();
  json.Member("archive", platform::TextToUtf8(archive.Path));
  json.Member("archive_size", listing.ArchiveSize);
  json.BeginArray("entries");
  const bool whole = ForEachEntry(opened, archive, listing, context, [&json, &textures](const ListedEntry& entry) {
    // The writer does not sort keys, so a new member belongs at its place by byte order: one named
    // "size" would go between "plain_size" and "slot_size".
    json.BeginObject();
    json.Member("compressed", entry.Compressed);
    json.Member("entry", entry.Entry);
    json.Member("offset", entry.Position);
    json.Member("plain_size", entry.PlainSize);
    json.Member("slot_size", entry.SlotSize);
    json.Member("stored_size", entry.StoredSize);
    // Without --textures the key is absent; with it, the key is there for every entry, null where
    // nothing was counted.
    if (textures) {
      json.Key("textures");
      json.Value(CountsAsJson((*textures)[entry.Entry]));
    }
    json.EndObject();
  });
  if (!whole) return;
  json.EndArray();
  // "entries_in_file" comes before "entry_count" because "i" sorts before "y".
  json.Member("entries_in_file", listing.EntriesInFile);
  json.Member("entry_count", listing.EntryCount);
  json.Member("unreferenced_bytes", listing.UnreferencedBytes);
  json.EndObject();
}

void PrintListing(const OpenedArchive& opened, const NamedArchive& archive, const ArchiveListing& listing,
                  const std::optional<EntryTextures>& textures, KitContext& context) {
  const Words& say = context.Say;
  // Each field sets the width of its own column, so it has to be the maximum of that field over
  // the whole listing, not the values of one large entry.
  const ListedEntry& largest = listing.Largest;
  // Kept in variables of this function because a TableCell holds only a view of its text, and
  // `row` outlives each call of the lambda.
  const std::wstring yes = YesOrNo(say, true);
  const std::wstring no = YesOrNo(say, false);
  std::vector<TextTable::Column> columns = {
      {say(L"entry", L"条目"), DigitCount(largest.Entry)},
      {say(L"offset", L"偏移"), DigitCount(largest.Position)},
      {say(L"stored", L"存储大小"), DigitCount(largest.StoredSize)},
      {say(L"compressed", L"压缩"), WidestOf({yes, no})},
      {say(L"plain", L"原始大小"), largest.PlainSize ? DigitCount(*largest.PlainSize) : 1},
      {say(L"slot", L"槽大小"), DigitCount(largest.SlotSize)}};
  // The texture columns start here: with six columns before them, kind 0 (DXT1) is column 6 and
  // kind 3 (passed over) is column 9.
  const std::size_t listingColumns = columns.size();
  if (textures) {
    // A count of an entry that does not decode is "-", one column wide like a digit.
    for (const wchar_t* heading : {L"DXT1", L"DXT5", L"RGBA32"}) columns.push_back({heading, 1});
    columns.push_back({say(L"passed over", L"跳过"), 1});
    // The table writes its headings when it is made, so all counts are measured before that. A
    // count of 12345 widens its column to 5; a count of 7 leaves it at 1.
    for (const std::optional<TextureCensus>& census : *textures) {
      if (!census) continue;
      const std::array<std::uint64_t, 4> counts = CensusCounts(*census);
      for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        TextTable::Column& column = columns[listingColumns + kind];
        column.CellWidth = std::max(column.CellWidth, DigitCount(counts[kind]));
      }
    }
  }
  // Writes the headings and takes the columns over, so `columns` must not be used after this.
  TextTable table(context.Out, std::move(columns));
  std::vector<TableCell> row;
  const bool whole = ForEachEntry(opened, archive, listing, context, [&](const ListedEntry& entry) {
    // One cell for each column, in the order of the headings above. The assignment replaces the
    // previous row, including its texture cells.
    row = {entry.Entry,
           entry.Position,
           entry.StoredSize,
           entry.Compressed ? yes : no,
           entry.PlainSize ? TableCell(*entry.PlainSize) : TableCell(L"-"),
           entry.SlotSize};
    if (textures) {
      const std::optional<TextureCensus>& census = (*textures)[entry.Entry];
      if (census) {
        for (const std::uint64_t count : CensusCounts(*census)) row.emplace_back(count);
      } else {
        // Four dashes, one for each texture column, so that the row has as many cells as the table
        // has columns.
        row.insert(row.end(), 4, TableCell(L"-"));
      }
    }
    table.Row(row);
  });
  if (!whole) return;
  context.Out.Line(say(L"{}: {}, {}, {} referenced by no entry.",
                       L"{}：{} 个条目，{} 字节，其中 {} 字节不属于任何条目。",
                       {archive.FileName, say.Counted(listing.EntryCount, L"entry", L"entries"),
                        say.Counted(listing.ArchiveSize, L"byte", L"bytes"),
                        say.Counted(listing.UnreferencedBytes, L"byte", L"bytes")}));
  // Told after the totals, because the number of entries there is the one the archive states,
  // which is more than the rows listed.
  if (listing.EntriesInFile < listing.EntryCount) {
    context.Out.Line(
        say(L"The file ends inside the entry table: it holds the records of the first {} only; the others read as "
            L"empty.",
            L"文件在条目表中间结束：只含前 {} 个条目的记录，其余条目按空条目读取。",
            {say.Counted(listing.EntriesInFile, L"entry", L"entries")}));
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
  std::optional<EntryTextures> textures;
  if (options.Textures) {
    textures = CountTextures(archive, *opened, context);
    // After this, empty `textures` can only mean that they were not asked for, which is how both
    // writers take it.
    if (!textures) return;
  }
  if (options.Json) {
    WriteListingJson(*opened, archive, *listing, textures, context);
  } else {
    PrintListing(*opened, archive, *listing, textures, context);
  }
  // A table cut short by the end of the file is damage.
  if (listing->EntriesInFile < listing->EntryCount) context.Worsen(ExitStatus::kFoundProblems);
}

}  // namespace

void AddListCommand(CLI::App& app, KitContext& context) {
  // Parsing fills the options after this function has returned, so the callback shares their
  // ownership and keeps them alive. `context` is held by reference and must outlive `app`'s
  // parsing.
  auto options = std::make_shared<ListOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      "list", Utf8(say(L"List the entries of an archive and the space they take", L"列出存档的条目及其占用的空间")));
  AddArchiveArgument(*command, options->Archive, say);
  command->add_flag(
      "--textures", options->Textures,
      Utf8(say(L"also count each entry's textures by kind, decoding the compressed entries as verify does",
               L"同时像 verify 一样解码压缩条目，按类型统计每个条目的贴图")));
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunList(*options, context); });
}

}  // namespace ldporter::kit
