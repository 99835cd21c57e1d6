#include "archive/decode_window.h"

#include <algorithm>
#include <new>
#include <optional>

#include "archive/entry_codec.h"
#include "common/thread_pool.h"

namespace ldporter {

struct DecodeWindow::Slot {
  std::uint32_t Entry = 0;
  ParallelFilledBytes Stored;  // of a compressed entry, until it is decoded
  PreparedEntry Prepared;
  bool AwaitsDecoding = false;  // read, compressed, and not yet handed to the pool
  std::optional<ThreadPool::Ticket> Decoding;
  std::uint64_t Charged = 0;  // what the window counts for it
};

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// Room for small entries beside the large ones.
constexpr std::uint64_t kBudgetSlack = 32 * kMiB;
// Entries ahead of the one written: enough for every thread to have small entries to
// decode while large ones are written.
constexpr std::size_t kSlotsPerThread = 4;

// The bytes of the entry's data that the file holds: what lies past its end counts as
// zeros, and is neither read nor held.
std::uint64_t StoredInFile(const ArchiveIndex& index, const EntryRecord& record) {
  const std::uint64_t position = DataPosition(record, index.Header.BlockSize);
  const std::uint64_t inFile = position < index.FileSize ? index.FileSize - position : 0;
  return std::min<std::uint64_t>(record.StoredSize, inFile);
}

// The buffer is zeroed by the pool, whose threads touch its pages first, and filled here.
void ReadEntry(const ArchiveIndex& index, DecodeWindow::Slot& slot, ThreadPool& pool) {
  const EntryRecord record = index.Table.At(slot.Entry);
  PreparedEntry& prepared = slot.Prepared;
  prepared.Compressed = record.IsCompressed();
  ParallelFilledBytes stored = ZeroedOnThreads(static_cast<std::size_t>(StoredInFile(index, record)), pool);
  if (!index.File.ReadAt(DataPosition(record, index.Header.BlockSize), stored).Ok) {
    prepared.Result = PreparedEntry::Outcome::kReadFailed;
  } else if (!prepared.Compressed) {
    prepared.Content = std::move(stored);
    prepared.Length = record.StoredSize;
  } else {
    slot.Stored = std::move(stored);
    slot.AwaitsDecoding = true;
  }
}

// Runs on the pool. Until the decoder returns, the slot keeps its stored bytes, so that
// the decoding can be run again.
void DecodeStored(DecodeWindow::Slot& slot, ThreadPool& pool) {
  DecodedEntry decoded = DecodeEntry(slot.Stored, pool);
  ParallelFilledBytes().swap(slot.Stored);
  PreparedEntry& prepared = slot.Prepared;
  switch (decoded.Status) {
    case DecodeStatus::kOk: break;
    case DecodeStatus::kBadRecord: prepared.Result = PreparedEntry::Outcome::kBadRecord; break;
    case DecodeStatus::kLengthMismatch: prepared.Result = PreparedEntry::Outcome::kLengthMismatch; break;
  }
  prepared.Content = std::move(decoded.Bytes);
  prepared.Length = prepared.Content.size();
}

// Waits for a decoding whose outcome nobody wants any more.
void Abandon(DecodeWindow::Slot& slot) {
  if (!slot.Decoding) return;
  slot.Decoding->Abandon();
  slot.Decoding.reset();
}

}  // namespace

DecodeWindow::DecodeWindow(const ArchiveIndex& index, std::uint32_t begin, std::uint32_t end, ThreadPool& pool)
    : index_(index), next_(begin), end_(end), pool_(pool), maxSlots_(kSlotsPerThread * pool.ThreadCount()) {}

DecodeWindow::~DecodeWindow() {
  for (const std::unique_ptr<Slot>& slot : slots_) Abandon(*slot);
}

const PreparedEntry& DecodeWindow::Next() {
  if (headTaken_) {
    charged_ -= slots_.front()->Charged;
    slots_.pop_front();
  }
  Fill();
  WaitForHead();
  headTaken_ = true;
  return slots_.front()->Prepared;
}

// The largest entries seen twice over, so that a large entry is decoded while the one
// before it is written, and the slack for small ones besides.
std::uint64_t DecodeWindow::Budget(std::uint64_t candidateCost) const {
  return kBudgetSlack + 2 * std::max(largestCost_, candidateCost);
}

void DecodeWindow::Fill() {
  // An entry read but waiting for room to decode goes first: decoding keeps to entry order.
  if (!slots_.empty() && slots_.back()->AwaitsDecoding && !StartDecoding(*slots_.back())) return;
  while (next_ < end_ && !readFailed_ && slots_.size() < maxSlots_) {
    const std::uint64_t storedSize = StoredInFile(index_, index_.Table.At(next_));
    if (!slots_.empty() && charged_ + storedSize > Budget(storedSize)) return;
    auto slot = std::make_unique<Slot>();
    slot->Entry = next_;
    try {
      ReadEntry(index_, *slot, pool_);
    } catch (const std::bad_alloc&) {
      // The entries ahead hold memory that a run one entry at a time would have let go
      // of: this one is read again once they are written.
      if (slots_.empty()) throw;
      return;
    }
    ++next_;
    slot->Charged = storedSize;
    charged_ += storedSize;
    largestCost_ = std::max(largestCost_, storedSize);
    readFailed_ = slot->Prepared.Result == PreparedEntry::Outcome::kReadFailed;
    slots_.push_back(std::move(slot));
    if (slots_.back()->AwaitsDecoding && !StartDecoding(*slots_.back())) return;
  }
}

bool DecodeWindow::StartDecoding(Slot& slot) {
  const std::uint64_t footprint = DecodeFootprint(slot.Stored, pool_.ThreadCount());
  const std::uint64_t cost = slot.Stored.size() + footprint;
  // The entry handed out next is decoded whatever its size: that is the sequential run.
  if (&slot != slots_.front().get() && charged_ + footprint > Budget(cost)) return false;
  slot.Charged += footprint;
  charged_ += footprint;
  largestCost_ = std::max(largestCost_, cost);
  slot.AwaitsDecoding = false;
  slot.Decoding = pool_.Submit([&slot, &pool = pool_] { DecodeStored(slot, pool); });
  return true;
}

void DecodeWindow::WaitForHead() {
  Slot& head = *slots_.front();
  if (head.AwaitsDecoding) StartDecoding(head);
  if (!head.Decoding) return;
  try {
    head.Decoding->Wait();
  } catch (const std::bad_alloc&) {
    // The entries decoded behind this one hold memory that a run one entry at a time
    // would not: without them, it is decoded once more.
    head.Decoding.reset();
    DropAllButHead();
    DecodeStored(head, pool_);
  }
  head.Decoding.reset();
}

void DecodeWindow::DropAllButHead() {
  while (slots_.size() > 1) {
    Abandon(*slots_.back());
    charged_ -= slots_.back()->Charged;
    slots_.pop_back();
  }
  next_ = slots_.front()->Entry + 1;
  readFailed_ = false;
}

}  // namespace ldporter
