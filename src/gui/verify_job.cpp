#include "gui/verify_job.h"

#include <functional>
#include <variant>

#include "gui/entry_runs.h"

namespace ldporter::gui {
namespace {

class VerifyCollector final : public VerifyReporter {
 public:
  VerifyCollector(const ListedArchive& listing, std::function<void(const CheckedEntry&)> record,
                  std::function<void(std::uint64_t)> count, std::function<bool()> stop)
      : listing_(listing), record_(std::move(record)), count_(std::move(count)), stop_(std::move(stop)) {}

  void RangeClamped(const EntryRange&) override {}
  void EntryChecked(const CheckedEntry& entry) override {
    record_(entry);
    count_(entry.Entry < listing_.Entries.size() ? listing_.Entries[entry.Entry].StoredSize : 0);
  }
  bool StopRequested() override { return stop_(); }

 private:
  const ListedArchive& listing_;
  std::function<void(const CheckedEntry&)> record_;
  std::function<void(std::uint64_t)> count_;
  std::function<bool()> stop_;
};

}  // namespace

std::vector<CheckedEntry> VerifyJob::TakeNewlyChecked() {
  platform::MutexLock lock(checkedLock_);
  std::vector<CheckedEntry> taken(result_.Checked.begin() + static_cast<std::ptrdiff_t>(taken_), result_.Checked.end());
  taken_ = result_.Checked.size();
  return taken;
}

void VerifyJob::Work() {
  ArchiveIndexRead read = ReadArchiveIndex(archivePath_);
  if (const IndexFailure* failure = std::get_if<IndexFailure>(&read)) {
    result_.Index = *failure;
    return;
  }
  const OpenedArchive& archive = std::get<OpenedArchive>(read);
  result_.Opened = true;
  result_.EntryCount = archive.Table.EntryCount();
  result_.EntriesInFile = archive.Table.EntriesInFile();
  // The entries that have records; the others read as empty and never fail.
  const EntryRange all{0, result_.EntriesInFile};
  SetTotals(all.Size(), StoredBytes(*listing_, all));
  // One run over them all, which keeps the decoding pipeline full from the first entry to
  // the last; Cancel stops it between two entries.
  VerifyCollector collector(
      *listing_,
      [this](const CheckedEntry& entry) {
        platform::MutexLock lock(checkedLock_);
        result_.Checked.push_back(entry);
      },
      [this](std::uint64_t stored) { Count(1, stored); }, [this] { return Cancelled(); });
  if (all.Size() == 0) return;
  result_.Ending = VerifyEntries(archive, {all.Begin, all.End - 1, true}, collector);
  if (result_.Ending.Why == VerifyEnding::Reason::kStopped) {
    result_.Cancelled = true;  // told as a stop, with what was checked before it
    result_.Ending = {};
  }
}

}  // namespace ldporter::gui
