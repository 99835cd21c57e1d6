// An archive made of the fuzzer's bytes, listed by ListArchive and verified whole, with
// its textures, by VerifyEntries: whatever it holds, neither writes anything, the listing
// holds the records the file has, and verify hears of each entry once, in order, with the
// fault that its record and the file's length give.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "archive/archive_listing.h"
#include "archive/archive_verify.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "support/temp_dir.h"

namespace {

using ldporter::fuzz::Check;

// The same name in two widths: this one builds the path and looks up the map of ItemsBelow, the
// wide one opens the archive. They must stay equal, or the file written is not the file read.
constexpr const char* kArchiveFile = "LINKDATA_A_ENG.BIN";
constexpr const wchar_t* kArchiveFileWide = L"LINKDATA_A_ENG.BIN";

// Follows one VerifyEntries run as a small state machine: RangeClamped sets the starting point,
// EntryChecked moves it on by one entry at a time, and CheckAllHeard compares where it stopped
// with the range and the records present. It keeps a reference to the archive, which must outlive
// it.
class CheckingReporter final : public ldporter::VerifyReporter {
 public:
  explicit CheckingReporter(const ldporter::OpenedArchive& archive) : archive_(archive) {}

  void RangeClamped(const ldporter::EntryRange& range) override {
    Check(!range_, "the range is told once");
    Check(range.Begin <= range.End && range.End <= archive_.Table.EntryCount(), "the range lies in the table");
    range_ = range;
    next_ = range.Begin;
  }

  void EntryChecked(const ldporter::CheckedEntry& checked) override {
    Check(range_.has_value(), "the range is told first");
    // After entries 0 and 1, next_ is 2, so a repeated 1 and a skip to 3 both fail here.
    Check(checked.Entry == next_++, "each entry once, in order");
    Check(checked.Entry < archive_.Table.EntriesInFile(), "only entries whose records the file holds");
    const ldporter::EntryRecord record = archive_.Table.At(checked.Entry);
    const std::uint64_t position = ldporter::DataPosition(record, archive_.Header.BlockSize);
    // An empty entry has no data to lie anywhere.
    const std::uint64_t inFile = position < archive_.FileSize ? archive_.FileSize - position : 0;
    // Comparing with the bytes left avoids a sum of position and size that could overflow. In a
    // file of 5000 bytes, data at 4096 has 904 left: a StoredSize of 904 fits, 905 is past the
    // end.
    const bool pastEnd = record.StoredSize > inFile;
    Check((checked.Fault == ldporter::EntryFault::kPastEnd) == pastEnd, "past the end exactly when the data is");
    Check(record.IsCompressed() || checked.Fault == ldporter::EntryFault::kNone || pastEnd,
          "a plain entry inside the file is sound");
    Check(record.IsCompressed() || checked.Textures == ldporter::TextureCensus{}, "plain entries are not looked into");
  }

  // Every entry whose record the file holds has been heard of.
  void CheckAllHeard() const {
    Check(range_.has_value(), "the range is told");
    const std::uint32_t inFile = archive_.Table.EntriesInFile();
    // End is exclusive, and the table may declare more entries than the file has records for. With
    // 4 records, a range of 0 to 10 stops at 4 and one of 0 to 3 at 3; a range that begins at 6
    // hears nothing, so next_ stays 6.
    const std::uint32_t heardUpTo =
        range_->End < inFile ? range_->End : (range_->Begin > inFile ? range_->Begin : inFile);
    Check(next_ == heardUpTo, "every entry with a record is heard of");
  }

 private:
  const ldporter::OpenedArchive& archive_;
  std::optional<ldporter::EntryRange> range_;
  std::uint32_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ldporter::fuzz::ScratchFolder folder;
  const std::vector<std::uint8_t> bytes(data, data + size);
  ldporter::testing::WriteFileBytes(folder.Path() / kArchiveFile, bytes);
  {
    // The archive is opened by its bare name, which works because ScratchFolder has made its
    // folder the current directory. The enclosing block destroys the opened archive before the
    // folder is examined.
    const ldporter::ArchiveIndexRead read = ldporter::ReadArchiveIndex(kArchiveFileWide);
    const ldporter::OpenedArchive* archive = std::get_if<ldporter::OpenedArchive>(&read);
    if (archive == nullptr) return 0;

    if (const std::optional<ldporter::ArchiveListing> listing = ldporter::ListArchive(*archive)) {
      Check(listing->EntriesInFile == archive->Table.EntriesInFile(), "a row for each record the file holds");
      Check(listing->UnreferencedBytes <= listing->ArchiveSize, "no more unreferenced bytes than the archive has");
      ldporter::LengthFieldReader fields(archive->File);
      for (std::uint32_t entry = 0; entry < listing->EntriesInFile; ++entry) {
        const std::optional<ldporter::ListedEntry> listed = ldporter::ListEntry(*archive, entry, fields);
        Check(listed.has_value(), "an entry of a listing that was made can be listed again");
        // Each field is compared on its own, since the maxima may come from different entries. A
        // missing PlainSize counts as 0.
        const ldporter::ListedEntry& largest = listing->Largest;
        Check(listed->Position <= largest.Position && listed->StoredSize <= largest.StoredSize &&
                  listed->SlotSize <= largest.SlotSize &&
                  listed->PlainSize.value_or(0) <= largest.PlainSize.value_or(0),
              "no entry is larger than the largest");
      }
    }

    CheckingReporter reporter(*archive);
    const ldporter::VerifyEnding ending = ldporter::VerifyEntries(*archive, {0, 0xFFFFFFFF, true}, reporter);
    // A run that ended for another reason may have stopped early, so only the checks made during
    // its callbacks apply to it.
    if (ending.Why == ldporter::VerifyEnding::Reason::kFinished) reporter.CheckAllHeard();
  }
  const std::map<std::string, ldporter::fuzz::FoundItem> items = ldporter::fuzz::ItemsBelow(folder.Path());
  Check(items.size() == 1 && items.contains(kArchiveFile), "nothing is written beside the archive");
  Check(ldporter::testing::ReadFileBytes(folder.Path() / kArchiveFile) == bytes, "the archive is unchanged");
  return 0;
}
