/*
 * Checks a range of entries in order, taking each one read and decoded from a DecodeWindow that
 * runs on a thread pool. A fault in an entry is passed to the reporter and the run goes on, while
 * a failed read, a lack of memory or a stop request ends it with that entry's number.
 */
#include "archive/archive_verify.h"

#include <algorithm>

#include "archive/decode_window.h"
#include "common/thread_pool.h"

namespace ldporter {
namespace {

using Reason = VerifyEnding::Reason;

}  // namespace

VerifyEnding VerifyEntries(const OpenedArchive& archive, const VerifyRequest& request, VerifyReporter& reporter) {
  const EntryRange range = ClampRange(request.First, request.Last, archive.Table.EntryCount());
  reporter.RangeClamped(range);
  // Behind the records the file holds, every entry is plain and empty.
  const std::uint32_t end = std::min(range.End, std::max(range.Begin, archive.Table.EntriesInFile()));
  // A range that begins behind the held records gives an empty loop: Begin 500, End 600 and 300
  // records in the file make `end` 500.
  ThreadPool pool(OperationThreadCount());
  DecodeWindow window(archive, range.Begin, end, pool);
  for (std::uint32_t entry = range.Begin; entry < end; ++entry) {
    if (reporter.StopRequested()) return {Reason::kStopped, entry};
    const PreparedEntry& prepared = *window.Next();  // never null: each entry is released before the next
    if (prepared.Read == ReadStatus::kFailed) return {Reason::kEntryUnreadable, entry};
    if (prepared.Read == ReadStatus::kNoMemory || prepared.Decoding == DecodeStatus::kNoMemory) {
      return {Reason::kNoMemory, entry};
    }
    CheckedEntry checked;
    checked.Entry = entry;
    checked.Fault = FaultOf(archive, entry, prepared.Decoding);
    if (request.WithTextures && prepared.Compressed && prepared.Ready()) {
      checked.Textures = CountEntryTextures(prepared.Content);
    }
    reporter.EntryChecked(checked);
    // Only now, since `prepared` refers to the window's entry and the texture count reads its
    // content.
    window.ReleaseOldest();
  }
  return {};
}

}  // namespace ldporter
