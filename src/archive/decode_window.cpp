#include "archive/decode_window.h"

#include <algorithm>
#include <optional>

#include "common/look_ahead_budget.h"
#include "common/thread_pool.h"
#include "platform/platform.h"

namespace ldporter {

struct DecodeWindow::Slot {
  std::uint32_t Entry = 0;
  ByteBuffer Stored;  // of a compressed entry, until it is decoded
  PreparedEntry Prepared;
  bool AwaitsDecoding = false;  // read, compressed, and not yet handed to the pool
  std::optional<ThreadPool::Ticket> Decoding;
  std::uint64_t Charged = 0;  // what the window counts for it
};

namespace {

// Room for small entries beside the large ones.
constexpr std::uint64_t kBudgetSlack = 32 * kMiB;
// Entries ahead of the one written: enough for every thread to have small entries to
// decode while large ones are written.
constexpr std::size_t kSlotsPerThread = 4;

// The buffer is zeroed by the pool, whose threads touch its pages first, and filled here.
void ReadEntry(const OpenedArchive& archive, DecodeWindow::Slot& slot, ThreadPool& pool) {
  const EntryRecord record = archive.Table.At(slot.Entry);
  PreparedEntry& prepared = slot.Prepared;
  prepared.Compressed = record.IsCompressed();
  std::optional<ByteBuffer> stored = ZeroedOnThreads(StoredInFile(archive, record), pool);
  if (!stored) {
    prepared.Read = ReadStatus::kNoMemory;
  } else if (!archive.File.ReadAt(DataPosition(record, archive.Header.BlockSize), *stored).Ok) {
    prepared.Read = ReadStatus::kFailed;
  } else if (!prepared.Compressed) {
    prepared.Content = std::move(*stored);
    prepared.Length = record.StoredSize;
  } else {
    slot.Stored = std::move(*stored);
    slot.AwaitsDecoding = true;
  }
}

// Until the decoder returns, the slot keeps its stored bytes, so that the decoding can be
// run again.
void DecodeStored(DecodeWindow::Slot& slot, ThreadPool& pool) {
  DecodedEntry decoded = DecodeEntry(slot.Stored, pool);
  PreparedEntry& prepared = slot.Prepared;
  prepared.Decoding = decoded.Status;
  if (decoded.Status == DecodeStatus::kNoMemory) return;
  ByteBuffer().swap(slot.Stored);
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

DecodeWindow::DecodeWindow(const OpenedArchive& archive, std::uint32_t begin, std::uint32_t end, ThreadPool& pool)
    : archive_(archive),
      next_(begin),
      end_(end),
      pool_(pool),
      maxSlots_(kSlotsPerThread * pool.ThreadCount()),
      freeAddressSpace_(platform::FreeAddressSpace()) {}

DecodeWindow::~DecodeWindow() {
  for (const std::unique_ptr<Slot>& slot : slots_) Abandon(*slot);
}

const PreparedEntry* DecodeWindow::Next() {
  Fill();
  if (slots_.size() == taken_ || !WaitForHead()) return nullptr;
  return &slots_[taken_++]->Prepared;
}

void DecodeWindow::ReleaseOldest() {
  charged_ -= slots_.front()->Charged;
  slots_.pop_front();
  --taken_;
}

// The largest entries seen twice over, so that a large entry is decoded while the one
// before it is written, and the slack for small ones besides; as far as the address
// space that the program, its libraries and its threads left free allows.
std::uint64_t DecodeWindow::Budget(std::uint64_t candidateCost) const {
  return LookAheadBudget(kBudgetSlack + 2 * std::max(largestCost_, candidateCost), freeAddressSpace_);
}

void DecodeWindow::Fill() {
  // An entry read but waiting for room to decode goes first: decoding keeps to entry order.
  if (!slots_.empty() && slots_.back()->AwaitsDecoding && !StartDecoding(*slots_.back())) return;
  while (next_ < end_ && !readingEnded_ && slots_.size() < maxSlots_) {
    const std::uint64_t storedSize = StoredInFile(archive_, archive_.Table.At(next_));
    if (!slots_.empty() && charged_ + storedSize > Budget(storedSize)) return;
    auto slot = std::make_unique<Slot>();
    slot->Entry = next_;
    ReadEntry(archive_, *slot, pool_);
    // The entries ahead hold memory that a run one entry at a time would have let go of:
    // this one is read again once they are written.
    if (slot->Prepared.Read == ReadStatus::kNoMemory && !slots_.empty()) return;
    ++next_;
    slot->Charged = storedSize;
    charged_ += storedSize;
    largestCost_ = std::max(largestCost_, storedSize);
    readingEnded_ = slot->Prepared.Read != ReadStatus::kOk;
    slots_.push_back(std::move(slot));
    if (slots_.back()->AwaitsDecoding && !StartDecoding(*slots_.back())) return;
  }
}

bool DecodeWindow::StartDecoding(Slot& slot) {
  const std::uint64_t footprint = DecodeFootprint(slot.Stored, pool_.ThreadCount());
  const std::uint64_t cost = slot.Stored.size() + footprint;
  // With nothing held, the entry handed out next is decoded whatever its size: that is the
  // sequential run.
  const bool alone = taken_ == 0 && &slot == slots_.front().get();
  if (!alone && charged_ + footprint > Budget(cost)) return false;
  slot.Charged += footprint;
  charged_ += footprint;
  largestCost_ = std::max(largestCost_, cost);
  slot.AwaitsDecoding = false;
  slot.Decoding = pool_.Submit([&slot, &pool = pool_] { DecodeStored(slot, pool); });
  return true;
}

// Whether the head is ready; false while it needs what the entries handed out hold.
bool DecodeWindow::WaitForHead() {
  Slot& head = Head();
  if (head.AwaitsDecoding && !StartDecoding(head)) return false;
  if (head.Decoding) {
    head.Decoding->Wait();
    head.Decoding.reset();
  } else if (head.Prepared.Decoding == DecodeStatus::kNoMemory) {
    DecodeStored(head, pool_);  // again, now that entries handed out have been released
  }
  // The entries decoded behind this one hold memory that a run one entry at a time would
  // not: without them, it is decoded once more; and once more when the ones handed out
  // are released.
  if (head.Prepared.Decoding == DecodeStatus::kNoMemory && slots_.size() > taken_ + 1) {
    DropBehindHead();
    DecodeStored(head, pool_);
  }
  return head.Prepared.Decoding != DecodeStatus::kNoMemory || taken_ == 0;
}

void DecodeWindow::DropBehindHead() {
  while (slots_.size() > taken_ + 1) {
    Abandon(*slots_.back());
    charged_ -= slots_.back()->Charged;
    slots_.pop_back();
  }
  next_ = Head().Entry + 1;
  readingEnded_ = false;
}

}  // namespace ldporter
