#include "gui/verify_job.h"

#include <functional>
#include <variant>

#include "gui/entry_batches.h"

namespace ldporter::gui {
namespace {

class VerifyCollector final : public VerifyReporter {
 public:
  VerifyCollector(const ListedArchive& listing, std::vector<CheckedEntry>& checked,
                  std::function<void(std::uint64_t)> count)
      : listing_(listing), checked_(checked), count_(std::move(count)) {}

  void RangeClamped(const EntryRange&) override {}
  void EntryChecked(const CheckedEntry& entry) override {
    checked_.push_back(entry);
    count_(entry.Entry < listing_.Entries.size() ? listing_.Entries[entry.Entry].StoredSize : 0);
  }

 private:
  const ListedArchive& listing_;
  std::vector<CheckedEntry>& checked_;
  std::function<void(std::uint64_t)> count_;
};

}  // namespace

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
  VerifyCollector collector(*listing_, result_.Checked, [this](std::uint64_t stored) { Count(1, stored); });
  for (std::uint32_t begin = all.Begin; begin < all.End;) {
    if (Cancelled()) {
      result_.Cancelled = true;
      return;
    }
    const std::uint32_t end = BatchEnd(*listing_, begin, all.End);
    result_.Ending = VerifyEntries(archive, {begin, end - 1, true}, collector);
    if (result_.Ending.Why != VerifyEnding::Reason::kFinished) return;
    begin = end;
  }
}

}  // namespace ldporter::gui
