#include "archive/decode_window.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/little_endian.h"
#include "common/look_ahead_budget.h"
#include "common/thread_pool.h"
#include "platform/memory_settings.h"
#include "platform/platform.h"

namespace ldporter {

struct DecodeWindow::Slot {
  std::uint32_t Entry = 0;
  std::uint64_t StoredSize = 0;  // what the file holds of its data
  ByteBuffer Stored;             // of a compressed entry, until it is decoded
  PreparedEntry Prepared;
  bool Unread = true;           // its stored bytes are still to be read
  bool AwaitsDecoding = false;  // read, compressed, and not yet decoded
  bool Started = false;         // handed to the pool
  std::optional<ThreadPool::Ticket> Preparing;
  std::uint64_t Charged = 0;  // what the window counts for it
};

namespace {

using Slot = DecodeWindow::Slot;

// The stored bytes, read into a buffer that the read fills: should the file have grown
// shorter since it was opened, what it no longer holds is zeros.
void ReadEntry(const OpenedArchive& archive, Slot& slot, BufferSet& buffers) {
  const EntryRecord record = archive.Table.At(slot.Entry);
  PreparedEntry& prepared = slot.Prepared;
  prepared.Read = ReadStatus::kOk;
  std::optional<ByteBuffer> stored = buffers.UnsetBytes(slot.StoredSize);
  if (!stored) {
    prepared.Read = ReadStatus::kNoMemory;
    return;
  }
  slot.Unread = false;
  const platform::File::ReadResult read = archive.File.ReadAt(DataPosition(record, archive.Header.BlockSize), *stored);
  if (!read.Ok) {
    prepared.Read = ReadStatus::kFailed;
    return;
  }
  std::fill(stored->begin() + read.Count, stored->end(), std::uint8_t{0});
  if (!prepared.Compressed) {
    prepared.Content = std::move(*stored);
    prepared.Length = record.StoredSize;
  } else {
    slot.Stored = std::move(*stored);
    slot.AwaitsDecoding = true;
  }
}

// Until the decoder returns, the slot keeps its stored bytes, so that the decoding can be
// run again.
void DecodeStored(Slot& slot, ThreadPool& pool, BufferSet& buffers) {
  DecodedEntry decoded =
      DecodeEntry(slot.Stored, pool, [&buffers](std::uint64_t size) { return buffers.UnsetBytes(size); });
  PreparedEntry& prepared = slot.Prepared;
  prepared.Decoding = decoded.Status;
  if (decoded.Status == DecodeStatus::kNoMemory) return;
  slot.AwaitsDecoding = false;
  slot.Stored = ByteBuffer();
  prepared.Content = std::move(decoded.Bytes);
  prepared.Length = prepared.Content.size();
}

// Reads the entry and decodes it, or takes up where memory ran short the last time.
void PrepareEntry(const OpenedArchive& archive, Slot& slot, ThreadPool& pool, BufferSet& buffers) {
  if (slot.Unread) ReadEntry(archive, slot, buffers);
  if (slot.AwaitsDecoding) DecodeStored(slot, pool, buffers);
}

bool LacksMemory(const Slot& slot) {
  return slot.Prepared.Read == ReadStatus::kNoMemory || slot.Prepared.Decoding == DecodeStatus::kNoMemory;
}

// Waits for a preparation whose outcome nobody wants any more.
void Abandon(Slot& slot) {
  if (!slot.Preparing) return;
  slot.Preparing->Abandon();
  slot.Preparing.reset();
}

}  // namespace

DecodeWindow::DecodeWindow(const OpenedArchive& archive, std::uint32_t begin, std::uint32_t end, ThreadPool& pool,
                           PlainEntries plainEntries)
    : archive_(archive),
      next_(begin),
      end_(end),
      pool_(pool),
      plainEntries_(plainEntries),
      maxSlots_(kDecodeSlotsPerThread * pool.ThreadCount()),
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
  return LookAheadBudget(kDecodeWindowSlack + 2 * std::max(largestCost_, candidateCost), freeAddressSpace_);
}

void DecodeWindow::Fill() {
  // An entry waiting for room goes first: the entries are prepared in entry order.
  if (!slots_.empty() && !slots_.back()->Started && !StartPreparing(*slots_.back())) return;
  while (next_ < end_ && !readingEnded_ && slots_.size() < maxSlots_) {
    auto slot = std::make_unique<Slot>();
    slot->Entry = next_++;
    readingEnded_ = !Measure(*slot);
    slots_.push_back(std::move(slot));
    if (readingEnded_ || !StartPreparing(*slots_.back())) return;
  }
}

// What the entry will hold, from its record and, for a compressed entry, its length field
// (the few bytes read here); false when that field cannot be read, which is the entry's
// read failing. A plain entry left in the archive is ready as it is.
bool DecodeWindow::Measure(Slot& slot) const {
  const EntryRecord record = archive_.Table.At(slot.Entry);
  slot.StoredSize = StoredInFile(archive_, record);
  slot.Prepared.Compressed = record.IsCompressed();
  slot.Charged = slot.StoredSize;
  if (!slot.Prepared.Compressed && plainEntries_ == PlainEntries::kLeftInTheArchive) {
    slot.Prepared.InArchive =
        ArchiveBytes{&archive_.File, DataPosition(record, archive_.Header.BlockSize), slot.StoredSize};
    slot.Prepared.Length = record.StoredSize;
    slot.Unread = false;
    slot.Charged = 0;
    return true;
  }
  if (!slot.Prepared.Compressed) return true;
  std::array<std::uint8_t, 4> lengthField{};
  const platform::File::ReadResult read =
      archive_.File.ReadAt(DataPosition(record, archive_.Header.BlockSize), lengthField);
  if (!read.Ok) {
    slot.Unread = false;
    slot.Started = true;  // nothing to prepare, nor to count
    slot.Charged = 0;
    slot.Prepared.Read = ReadStatus::kFailed;
    return false;
  }
  // A field the file does not hold whole decodes to nothing: the entry's records are missing.
  const std::uint32_t plainSize = read.Count == lengthField.size() ? LoadLe32(lengthField.data()) : 0;
  slot.Charged += DecodeFootprintBound(plainSize, pool_.ThreadCount());
  return true;
}

bool DecodeWindow::StartPreparing(Slot& slot) {
  // With nothing held, the entry handed out next is prepared whatever its size: that is
  // the sequential run.
  const bool alone = taken_ == 0 && &slot == slots_.front().get();
  if (!alone && charged_ + slot.Charged > Budget(slot.Charged)) return false;
  charged_ += slot.Charged;
  if (slot.Charged > largestCost_) {
    largestCost_ = slot.Charged;
    buffers_.SetLimit(LookAheadBudget(2 * largestCost_, freeAddressSpace_));
  }
  slot.Started = true;
  if (!slot.Unread && !slot.AwaitsDecoding) return true;  // left in the archive: nothing to do
  slot.Preparing = pool_.Submit(
      [&slot, &archive = archive_, &pool = pool_, &buffers = buffers_] { PrepareEntry(archive, slot, pool, buffers); });
  return true;
}

// Whether the head is ready; false while it needs what the entries handed out hold.
bool DecodeWindow::WaitForHead() {
  Slot& head = Head();
  if (!head.Started && !StartPreparing(head)) return false;
  if (head.Preparing) {
    head.Preparing->Wait();
    head.Preparing.reset();
  } else if (LacksMemory(head)) {
    PrepareEntry(archive_, head, pool_, buffers_);  // again, now that entries handed out have been released
  }
  // The entries prepared behind this one hold memory that a run one entry at a time would
  // not: without them, it is prepared once more; and once more when the ones handed out
  // are released.
  if (LacksMemory(head) && slots_.size() > taken_ + 1) {
    DropBehindHead();
    PrepareEntry(archive_, head, pool_, buffers_);
  }
  return !LacksMemory(head) || taken_ == 0;
}

void DecodeWindow::DropBehindHead() {
  while (slots_.size() > taken_ + 1) {
    Abandon(*slots_.back());
    if (slots_.back()->Started) charged_ -= slots_.back()->Charged;
    slots_.pop_back();
  }
  next_ = Head().Entry + 1;
  readingEnded_ = false;
}

}  // namespace ldporter
