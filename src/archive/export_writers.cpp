#include "archive/export_writers.h"

#include <new>
#include <span>
#include <utility>

#include "platform/memory_settings.h"
#include "platform/platform.h"

namespace ldporter {

using Reason = ExportEnding::Reason;

struct EntryWriters::Write {
  std::uint32_t Entry = 0;
  std::wstring Path;
  const PreparedEntry* Content = nullptr;
  std::optional<ThreadPool::Ticket> Ticket;
  std::optional<Reason> Failure;  // set by the writer; a file not written whole is gone
  bool OutOfMemory = false;       // the writer could not have the little memory it needs

  bool Whole() const { return !Failure && !OutOfMemory; }
};

namespace {

// Files written at once. A few writers keep up with the decoding on every core and with
// the disk; many threads writing into the file cache at once cost the system more than
// they bring.
constexpr unsigned kWriterThreads = 3;
// Writes queued or under way: one behind each writer, so that none waits for the calling
// thread while the oldest file is large.
constexpr std::size_t kMaxWrites = std::size_t{2} * kWriterThreads;

// The entry's content (or its bytes copied from the archive), then zeros up to its
// length; why not, if the file could not be written so.
std::optional<Reason> WriteEntryBytes(const platform::File& file, const PreparedEntry& prepared) {
  std::uint64_t written = prepared.Content.size();
  if (const std::optional<ArchiveBytes>& source = prepared.InArchive) {
    const platform::File::CopyResult copy = file.CopyFrom(*source->Archive, source->Offset, source->Size, 0);
    if (copy.Outcome == platform::File::CopyOutcome::kReadFailed) return Reason::kEntryUnreadable;
    if (copy.Outcome == platform::File::CopyOutcome::kWriteFailed) return Reason::kFileNotWritten;
    written = copy.Count;
  } else if (!file.WriteAt(0, prepared.Content)) {
    return Reason::kFileNotWritten;
  }
  const std::uint8_t zero = 0;
  if (prepared.Length <= written || file.WriteAt(prepared.Length - 1, std::span(&zero, 1))) {
    return std::nullopt;  // the system fills the gap with zeros
  }
  return Reason::kFileNotWritten;
}

// Writes the entry file. A file that is not whole (a full disk, say) is not reported as
// exported, and is removed: under the entry's name, a later import would take it for the
// entry. So is the file of an entry whose bytes could not be read from the archive.
std::optional<Reason> WriteEntryFile(const std::wstring& path, const PreparedEntry& prepared) {
  std::optional<platform::File> file = platform::File::Open(path, platform::File::Mode::kCreateOrTruncate);
  if (!file) return Reason::kFileNotCreated;
  const std::optional<Reason> failure = WriteEntryBytes(*file, prepared);
  if (!failure) return std::nullopt;
  file.reset();  // closed first: Windows removes no file that is open
  platform::RemoveFile(path);
  return failure;
}

}  // namespace

EntryWriters::EntryWriters(DecodeWindow& window, bool goOnPastUncreatable)
    : window_(window),
      goOnPastUncreatable_(goOnPastUncreatable),
      pool_(platform::AddressSpaceSize() >= kAddressSpaceForWriters ? kWriterThreads + 1 : 1, kWriterStackSize) {}

EntryWriters::~EntryWriters() {
  for (const std::unique_ptr<Write>& write : writes_) write->Ticket->Abandon();
}

std::optional<ExportEnding> EntryWriters::Start(std::uint32_t entry, std::wstring path, const PreparedEntry& prepared,
                                                ExportReporter& reporter) {
  if (writes_.size() >= kMaxWrites) {
    if (std::optional<ExportEnding> ending = FinishOldest(reporter)) return ending;
  }
  auto write = std::make_unique<Write>();
  write->Entry = entry;
  write->Path = std::move(path);
  write->Content = &prepared;
  BeginWrite(*write);
  writes_.push_back(std::move(write));
  // Without writer threads (none could start, or none are wanted) the file is written
  // already, and its entry is let go before the next is read.
  if (pool_.ThreadCount() == 1) return FinishOldest(reporter);
  return std::nullopt;
}

void EntryWriters::BeginWrite(Write& write) {
  write.Failure.reset();
  write.OutOfMemory = false;
  write.Ticket = pool_.Submit([&write] {
    try {
      write.Failure = WriteEntryFile(write.Path, *write.Content);
    } catch (const std::bad_alloc&) {
      write.OutOfMemory = true;  // written again on the calling thread, as a run one file at a time writes it
    }
  });
}

std::optional<ExportEnding> EntryWriters::FinishOldest(ExportReporter& reporter) {
  Write& oldest = *writes_.front();
  oldest.Ticket->Wait();
  if (!oldest.Whole() && (writes_.size() > 1 || oldest.OutOfMemory)) {
    // The writes behind it may have taken the room it needed, on a disk that is full or
    // in memory: alone, as in a run that writes one file at a time, it is written once
    // more (and memory that cannot be had even so ends the run as that run's would).
    UndoLaterWrites();
    oldest.OutOfMemory = false;
    oldest.Failure = WriteEntryFile(oldest.Path, *oldest.Content);
    if (!oldest.Failure || GoesOnPast(oldest)) RestartLaterWrites();
  }
  if (oldest.Failure && !GoesOnPast(oldest)) return EndAtOldest();
  Release(reporter);
  return std::nullopt;
}

bool EntryWriters::GoesOnPast(const Write& failed) const {
  return goOnPastUncreatable_ && failed.Failure == Reason::kFileNotCreated && platform::PathExists(failed.Path);
}

// The oldest write is over, and its file told.
void EntryWriters::Release(ExportReporter& reporter) {
  const std::unique_ptr<Write> done = std::move(writes_.front());
  writes_.pop_front();
  window_.ReleaseOldest();
  if (done->Failure) {
    reporter.FileNotCreated(done->Entry, done->Path);
  } else {
    reporter.EntryExported(done->Entry, done->Path);
  }
}

std::optional<ExportEnding> EntryWriters::FinishAll(ExportReporter& reporter) {
  while (!writes_.empty()) {
    if (std::optional<ExportEnding> ending = FinishOldest(reporter)) return ending;
  }
  return std::nullopt;
}

// A run that writes one file at a time would not have begun them.
void EntryWriters::UndoLaterWrites() {
  for (std::size_t i = 1; i < writes_.size(); ++i) {
    Write& later = *writes_[i];
    later.Ticket->Wait();
    if (later.Whole()) platform::RemoveFile(later.Path);
  }
}

void EntryWriters::RestartLaterWrites() {
  for (std::size_t i = 1; i < writes_.size(); ++i) BeginWrite(*writes_.at(i));
}

// The oldest write failed, alone, and the ones behind it are undone.
ExportEnding EntryWriters::EndAtOldest() {
  ExportEnding ending;
  ending.Why = *writes_.front()->Failure;
  ending.Entry = writes_.front()->Entry;
  for (std::size_t i = 0; i < writes_.size(); ++i) window_.ReleaseOldest();
  writes_.clear();
  return ending;
}

}  // namespace ldporter
