#include "archive/import.h"

#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "archive/import_file_name.h"
#include "archive/prepared_file.h"
#include "common/thread_pool.h"
#include "common/workspace.h"
#include "platform/interrupts.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

using Reason = ImportEnding::Reason;

// What the run knows before it takes its first file.
struct ImportSetup {
  platform::FileLock Lock;          // held until the run is over
  EntryTable Table;                 // as it stood when the run began
  std::uint64_t ArchiveLength = 0;  // likewise
  std::vector<platform::DirectoryEntry> Found;
};

// A file's length as it is now, from its directory entry (opening each file for it cost a
// plan of many small files as much as reading them); as long as a file can be when it
// cannot be told. Only memory is weighed by it: the file is judged when it is opened.
std::uint64_t LengthOf(const std::wstring& path) {
  const std::optional<platform::FileStamp> stamp = platform::StampOf(path);
  return stamp ? stamp->Length : std::numeric_limits<std::uint64_t>::max();
}

ImportEnding Ending(Reason why) {
  ImportEnding ending;
  ending.Why = why;
  return ending;
}

// The checks before any file is taken, in this order. The lock stays; the read handle is
// closed on return: the archive is then opened for writing, which its sharing would refuse.
std::variant<ImportSetup, ImportEnding> SetUp(const ImportRequest& request, platform::FileLock::Kind lock) {
  if (!platform::PathExists(request.ImportDir)) return Ending(Reason::kImportDirMissing);
  if (!platform::PathExists(request.ArchivePath)) return Ending(Reason::kArchiveMissing);
  ArchiveIndexRead read = ReadArchiveIndex(request.ArchivePath, lock);
  if (const IndexFailure* failure = std::get_if<IndexFailure>(&read)) {
    if (*failure == IndexFailure::kNoMemory) return Ending(Reason::kNoMemory);
    if (*failure == IndexFailure::kInUse) return Ending(Reason::kArchiveInUse);
    ImportEnding ending = Ending(Reason::kIndexUnreadable);
    ending.Index = *failure;
    return ending;
  }
  OpenedArchive& archive = std::get<OpenedArchive>(read);
  ImportSetup setup{std::move(archive.Lock), std::move(archive.Table), archive.FileSize,
                    platform::ListDirectory(request.ImportDir, kEntryFileExtension)};
  if (setup.Found.empty()) return Ending(Reason::kNoFiles);
  if (archive.Header.BlockSize != kArchiveBlockSize) return Ending(Reason::kBlockSizeNot2048);
  return setup;
}

enum class Stored {
  kWhole,                 // the file's data and record are in the archive
  kWholeThenInterrupted,  // and an interrupt came meanwhile: the run ends here
  kInterrupted,           // an interrupt came first: nothing was written
  kWriteFailed,
};

// What becomes of each file the run places: written into the archive, or, for a plan,
// nothing.
class FileStore {
 public:
  virtual Stored Store(std::uint32_t entry, const PreparedFile& file, const FilePlacement& placement) = 0;
  // Whether it stores the bytes of a file: one that does not needs of a plain entry's file
  // no more than its length.
  virtual bool TakesBytes() const = 0;
  // Once the run is over, however it ends, what its last file needs: false when that fails.
  virtual bool Finish() = 0;

 protected:
  ~FileStore() = default;
};

class ArchiveWriter final : public FileStore {
 public:
  explicit ArchiveWriter(platform::File archive) : archive_(std::move(archive)) {}

  // The data first, on the disk itself, and the record last: an append that fails, or a
  // power cut, leaves the old record naming the old data. No interrupt comes between them.
  Stored Store(std::uint32_t entry, const PreparedFile& file, const FilePlacement& placement) override {
    if (!shield_.Hold()) return Stored::kInterrupted;
    unflushed_ = true;
    const std::span<const std::uint8_t> data = std::span(file.Data).first(static_cast<std::size_t>(placement.Length));
    const bool written = (placement.Where != Placement::kAppended || PadToABlock()) &&
                         archive_.WriteAt(placement.Position, data) && archive_.Flush() &&
                         archive_.WriteAt(RecordPosition(entry), SerializeEntryRecord(placement.Record));
    if (!shield_.Release()) return written ? Stored::kWholeThenInterrupted : Stored::kWriteFailed;
    return written ? Stored::kWhole : Stored::kWriteFailed;
  }

  bool TakesBytes() const override { return true; }

  // The last record on the disk too, once, when anything was written.
  bool Finish() override { return !std::exchange(unflushed_, false) || archive_.Flush(); }

 private:
  // An archive whose length is not a multiple of 2048 gets zeros up to the next one, so
  // that what follows begins on a block boundary.
  bool PadToABlock() {
    const std::optional<std::uint64_t> length = archive_.Size();
    if (!length) return false;
    const std::vector<std::uint8_t> padding(static_cast<std::size_t>(RoundUpToBlock(*length) - *length), 0);
    return archive_.WriteAt(*length, padding);
  }

  platform::File archive_;
  platform::InterruptShield shield_;
  bool unflushed_ = false;  // a write may have been made since the last flush
};

class NoWrites final : public FileStore {
 public:
  Stored Store(std::uint32_t /*entry*/, const PreparedFile& /*file*/, const FilePlacement& /*placement*/) override {
    return Stored::kWhole;
  }
  bool TakesBytes() const override { return false; }
  bool Finish() override { return true; }
};

std::optional<Reason> PreparationFailure(PreparedFile::Outcome outcome) {
  switch (outcome) {
    case PreparedFile::Outcome::kReady: return std::nullopt;
    case PreparedFile::Outcome::kOpenFailed: return Reason::kFileNotOpened;
    case PreparedFile::Outcome::kReadFailed: return Reason::kFileNotRead;
    case PreparedFile::Outcome::kTooLarge: return Reason::kFileTooLarge;
    case PreparedFile::Outcome::kEncodeFailed: return Reason::kFileNotEncoded;
    case PreparedFile::Outcome::kNoMemory: return Reason::kNoMemory;
    case PreparedFile::Outcome::kAbandoned: break;  // only a look-ahead nobody takes is abandoned
  }
  return Reason::kFileNotRead;
}

// The entry a found name replaces, or why it is passed over.
std::variant<std::uint32_t, SkipReason> EntryFor(const platform::DirectoryEntry& found, const ImportPlanner& planner) {
  if (found.IsDirectory) return SkipReason::kDirectory;
  const std::optional<std::int64_t> number = ImportEntryNumber(found.Name);
  if (!number) return SkipReason::kNotAnEntryFile;
  const std::optional<std::uint32_t> entry = planner.EntryOf(*number);
  if (!entry) return SkipReason::kNoSuchEntry;
  return *entry;
}

// What a plan does with the files it prepares, or where a run finds them prepared.
struct KeptUse {
  KeptFiles* Files = nullptr;
  bool Keeping = false;  // a plan's: it keeps them; a run's: it takes them
};

// One run of import, or of its plan: the found files in turn, each prepared (the next one
// ahead while it is written), placed by the planner and handed to the store, which writes
// it or, for a plan, leaves it.
class ImportRun {
 public:
  ImportRun(const ImportRequest& request, const ImportSetup& setup, FileStore& store, ImportReporter& reporter,
            KeptUse kept)
      : request_(request),
        setup_(setup),
        store_(store),
        reporter_(reporter),
        kept_(kept),
        planner_(setup.Table, setup.ArchiveLength),
        pool_(OperationThreadCount()),
        ahead_(pool_) {}

  // Every file in turn, then what the last one written needs, however the run ended: a
  // failure there is the run's ending, for it leaves that file's record unsure.
  ImportEnding TakeAll() {
    if (kept_.Keeping) PrepareToKeep();
    ImportEnding ending = TakeFiles();
    if (!store_.Finish() && ending.Why != Reason::kWriteFailed) return Ended(Reason::kWriteFailed, lastStored_);
    return ending;
  }

 private:
  std::wstring PathOf(std::size_t index) const { return JoinPath(request_.ImportDir, setup_.Found[index].Name); }

  bool IsCompressed(std::uint32_t entry) const { return setup_.Table.At(entry).IsCompressed(); }

  ImportEnding Ended(Reason why, const std::wstring& file) const {
    ImportEnding ending = Ending(why);
    ending.File = file;
    ending.Growth = planner_.Growth();
    return ending;
  }

  // The length of each found file that names an entry, as far as it can be prepared; 0
  // for the others.
  std::vector<std::uint64_t> PreparedLengths() const {
    std::vector<std::uint64_t> lengths(setup_.Found.size(), 0);
    for (std::size_t index = 0; index < lengths.size(); ++index) {
      if (!std::holds_alternative<std::uint32_t>(EntryFor(setup_.Found[index], planner_))) continue;
      const std::uint64_t length = LengthOf(PathOf(index));
      if (length <= std::numeric_limits<std::uint32_t>::max()) lengths[index] = length;
    }
    return lengths;
  }

  // A plan that keeps its files prepares them before it places any, in the order that
  // lets it keep the most of them, each read after its stamp is taken, and then places
  // them by their sizes.
  void PrepareToKeep() {
    KeptFiles& kept = *kept_.Files;
    kept.Expect(PreparedLengths());
    measured_.resize(setup_.Found.size());
    for (const std::size_t index : kept.PreparationOrder()) {
      const std::wstring path = PathOf(index);
      const bool compressed = IsCompressed(std::get<std::uint32_t>(EntryFor(setup_.Found[index], planner_)));
      // Taken before the file is read: a write after it shows.
      const std::optional<platform::FileStamp> stamp = platform::StampOf(path);
      PreparedFile prepared = PrepareFile(path, compressed, pool_);
      measured_[index] = prepared.SizesAlone();
      kept.Offer(index, setup_.Found[index].Name, stamp, compressed, std::move(prepared));
    }
  }

  // The file after `current` that names an entry, prepared while `current` is written
  // when memory affords both. A file kept is prepared already.
  void PrepareNextAhead(std::size_t current, const PreparedFile& writing) {
    if (kept_.Keeping) return;  // it prepared its files first
    for (std::size_t next = current + 1; next < setup_.Found.size(); ++next) {
      const std::variant<std::uint32_t, SkipReason> entry = EntryFor(setup_.Found[next], planner_);
      if (const std::uint32_t* number = std::get_if<std::uint32_t>(&entry)) {
        if (kept_.Files != nullptr && kept_.Files->Holds(setup_.Found[next].Name)) return;
        if (MeasuresAlone(IsCompressed(*number))) return;
        const std::wstring path = PathOf(next);
        const std::uint64_t length = LengthOf(path);
        const std::uint64_t heldAside = kept_.Files != nullptr ? kept_.Files->Held() : 0;
        if (FileLookahead::WorthStarting(length) && FileLookahead::Affords(writing, length, heldAside)) {
          ahead_.Start(next, path, IsCompressed(*number));
        }
        return;
      }
    }
  }

  // Whether a file for an entry compressed or not is measured rather than prepared: a
  // plan that keeps nothing needs no more of a plain entry's file than its length.
  bool MeasuresAlone(bool compressed) const { return !compressed && !store_.TakesBytes() && !kept_.Keeping; }

  // File `current`, for an entry compressed or not: kept by the plan, or prepared now
  // (beside what is kept, when there is room for it); for a plan that prepared it
  // already, its sizes.
  PreparedFile Prepare(std::size_t current, bool compressed) {
    if (current < measured_.size() && measured_[current]) return measured_[current]->SizesAlone();
    const std::wstring path = PathOf(current);
    if (MeasuresAlone(compressed)) return MeasurePlainFile(path);
    if (kept_.Files != nullptr && !kept_.Keeping) {
      if (std::optional<PreparedFile> kept = kept_.Files->Take(setup_.Found[current].Name, path, compressed)) {
        return std::move(*kept);
      }
      if (!ahead_.Holds(current)) kept_.Files->MakeRoomFor(LengthOf(path));
    }
    return ahead_.Take(current, path, compressed);
  }

  ImportEnding TakeFiles() {
    for (std::size_t current = 0; current < setup_.Found.size(); ++current) {
      if (std::optional<ImportEnding> ending = Take(current)) return *ending;
    }
    return Ended(Reason::kFinished, {});
  }

  // Takes found name `current` into the archive, or passes over it; an ending when the
  // run ends there.
  std::optional<ImportEnding> Take(std::size_t current) {
    const std::wstring& name = setup_.Found[current].Name;
    const std::variant<std::uint32_t, SkipReason> target = EntryFor(setup_.Found[current], planner_);
    if (const SkipReason* skip = std::get_if<SkipReason>(&target)) {
      reporter_.FileSkipped(name, *skip);
      return std::nullopt;
    }
    if (reporter_.StopWanted()) return Ended(Reason::kInterrupted, name);
    const std::uint32_t entry = std::get<std::uint32_t>(target);
    const EntryRecord old = setup_.Table.At(entry);
    PreparedFile prepared = Prepare(current, old.IsCompressed());
    if (const std::optional<Reason> failure = PreparationFailure(prepared.Result)) return Ended(*failure, name);
    PrepareNextAhead(current, prepared);
    const std::uint64_t grownBefore = planner_.Growth();
    const FilePlacement placement = planner_.Place(entry, prepared);
    if (placement.Where == Placement::kTooFarPastTheEnd) return Ended(Reason::kFileTooFarPastTheEnd, name);
    const Stored stored = store_.Store(entry, prepared, placement);
    if (stored == Stored::kInterrupted) {
      // Nothing of this file was written: the archive grew by what came before it.
      ImportEnding ending = Ended(Reason::kInterrupted, name);
      ending.Growth = grownBefore;
      return ending;
    }
    if (stored == Stored::kWriteFailed) return Ended(Reason::kWriteFailed, name);
    lastStored_ = name;
    reporter_.FileImported({name, entry, old.IsCompressed(), old, placement});
    if (stored == Stored::kWholeThenInterrupted) return Ended(Reason::kInterrupted, name);
    return std::nullopt;
  }

  const ImportRequest& request_;
  const ImportSetup& setup_;
  FileStore& store_;
  ImportReporter& reporter_;
  KeptUse kept_;
  ImportPlanner planner_;
  ThreadPool pool_;
  FileLookahead ahead_;                                // after the pool, which it uses: destroyed before it
  std::wstring lastStored_;                            // the name of the file stored last
  std::vector<std::optional<PreparedFile>> measured_;  // by a plan that keeps its files: their sizes alone
};

// The run itself; the files kept for it stay where they are.
ImportEnding WriteFiles(const ImportRequest& request, ImportReporter& reporter, KeptFiles* kept) {
  std::variant<ImportSetup, ImportEnding> setup = SetUp(request, platform::FileLock::Kind::kExclusive);
  if (const ImportEnding* ending = std::get_if<ImportEnding>(&setup)) return *ending;
  std::optional<platform::File> archive =
      platform::File::Open(request.ArchivePath, platform::File::Mode::kWriteExisting);
  if (!archive) return Ending(Reason::kArchiveNotWritable);
  ArchiveWriter writer(std::move(*archive));
  return ImportRun(request, std::get<ImportSetup>(setup), writer, reporter, {kept, false}).TakeAll();
}

}  // namespace

ImportEnding RunImport(const ImportRequest& request, ImportReporter& reporter, KeptFiles* kept) {
  ImportEnding ending = WriteFiles(request, reporter, kept);
  if (kept != nullptr) kept->Clear();
  return ending;
}

ImportEnding PlanImport(const ImportRequest& request, ImportReporter& reporter, KeptFiles* keep) {
  // Opened as the run opens it, and closed at once with nothing written; before the lock,
  // which keeps writers out (this one too), and told where the run would end. Only a file
  // that refuses writing itself fails the run: a refusal for now (a reader's lock on
  // Windows, say) is the run's to meet, and a writer's lock is in use, which the shared
  // lock finds.
  const platform::WriteAccess access = platform::ProbeWriting(request.ArchivePath);
  std::variant<ImportSetup, ImportEnding> setup = SetUp(request, platform::FileLock::Kind::kShared);
  if (const ImportEnding* ending = std::get_if<ImportEnding>(&setup)) return *ending;
  if (access == platform::WriteAccess::kDenied) return Ending(Reason::kArchiveNotWritable);
  NoWrites noWrites;
  return ImportRun(request, std::get<ImportSetup>(setup), noWrites, reporter, {keep, keep != nullptr}).TakeAll();
}

}  // namespace ldporter
