// Export's entry files, written on a few threads of their own while the calling thread
// goes on with the entries behind them, each file by one thread. The run still reads as
// one that writes a file at a time: files are told as exported in entry order, and when
// one cannot be written, the files begun for the entries after it are removed.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "archive/decode_window.h"
#include "archive/export.h"
#include "common/thread_pool.h"

namespace ldporter {

class EntryWriters {
 public:
  // Releases each entry of `window` once its file is written, or, with
  // `goOnPastUncreatable`, once its file is told as one that could not be created.
  EntryWriters(DecodeWindow& window, bool goOnPastUncreatable);
  // Waits for the writes under way.
  ~EntryWriters();
  EntryWriters(const EntryWriters&) = delete;
  EntryWriters& operator=(const EntryWriters&) = delete;

  // Starts writing `prepared`, the entry the window handed out last, to `path`. When as
  // many writes as the writers take are under way, the oldest is finished first; why the
  // run ends if that one failed.
  std::optional<ExportEnding> Start(std::uint32_t entry, std::wstring path, const PreparedEntry& prepared,
                                    ExportReporter& reporter);

  // Waits for the oldest write under way (there must be one) and releases its entry: its
  // file is told as exported (or as not created, when the run goes on past that); or it
  // failed, also when written again alone, and once the later writes are done and their
  // files removed, why the run ends.
  std::optional<ExportEnding> FinishOldest(ExportReporter& reporter);

  // Finishes every write under way, oldest first, up to one that fails.
  std::optional<ExportEnding> FinishAll(ExportReporter& reporter);

  struct Write;

 private:
  void BeginWrite(Write& write);
  void UndoLaterWrites();
  void RestartLaterWrites();
  ExportEnding EndAtOldest();

  bool GoesOnPast(const Write& failed) const;
  void Release(ExportReporter& reporter);

  DecodeWindow& window_;
  bool goOnPastUncreatable_;
  ThreadPool pool_;
  std::deque<std::unique_ptr<Write>> writes_;  // in entry order
};

}  // namespace ldporter
