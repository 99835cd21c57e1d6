// Export's entries, read and decoded ahead of the ones being written, and handed out
// strictly in entry order. Each entry is read and decoded by a thread of the pool, so the
// calling thread, which writes, only waits for the entry it hands out next. What is held
// at once, the entries handed out and not yet released included, is bounded in entries
// and in bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "archive/archive_index.h"
#include "archive/codec/entry_codec.h"
#include "common/buffer_set.h"
#include "common/byte_buffer.h"

namespace ldporter {

class ThreadPool;

enum class ReadStatus {
  kOk,
  kFailed,    // the archive could not be read there
  kNoMemory,  // the entry's stored bytes could not be held
};

// Where a plain entry's data lies in the archive, for its writer to copy from there.
struct ArchiveBytes {
  const platform::File* Archive = nullptr;
  std::uint64_t Offset = 0;
  std::uint64_t Size = 0;  // what the file holds of them
};

// How the window hands out plain entries: read into Content, or left in the archive for
// the writer to copy (InArchive), which holds no memory for them.
enum class PlainEntries { kRead, kLeftInTheArchive };

// An entry read and, when compressed, decoded: everything export does for an entry
// before it touches the workspace or the console.
struct PreparedEntry {
  ReadStatus Read = ReadStatus::kOk;
  DecodeStatus Decoding = DecodeStatus::kOk;  // of a compressed entry that was read
  ByteBuffer Content;
  std::optional<ArchiveBytes> InArchive;  // instead of Content, for a plain entry left there
  std::uint64_t Length = 0;  // of the entry file: a plain entry's data past the end of the archive is zeros
  bool Compressed = false;

  bool Ready() const { return Read == ReadStatus::kOk && Decoding == DecodeStatus::kOk; }
};

class DecodeWindow {
 public:
  // Entries begin to end - 1 of `archive`.
  DecodeWindow(const OpenedArchive& archive, std::uint32_t begin, std::uint32_t end, ThreadPool& pool,
               PlainEntries plainEntries = PlainEntries::kRead);
  // Waits for the decoding still going on; what it gives is dropped.
  ~DecodeWindow();
  DecodeWindow(const DecodeWindow&) = delete;
  DecodeWindow& operator=(const DecodeWindow&) = delete;

  // The next entry of the range, once it is ready; it stays valid until it is released.
  // Null while it cannot be had for the memory that the entries handed out hold: release
  // the oldest of them and ask again. Never null when none is held, as in a run that
  // releases each entry before it asks for the next. An entry that fails to read ends the
  // reading: what was read behind it is dropped, and nothing more is.
  const PreparedEntry* Next();

  // Releases the oldest entry handed out and not yet released.
  void ReleaseOldest();

  struct Slot;

 private:
  void Fill();
  bool Measure(Slot& slot) const;
  bool StartPreparing(Slot& slot);
  bool WaitForHead();
  Slot& Head() const { return *slots_[taken_]; }
  void DropBehindHead();
  std::uint64_t Budget(std::uint64_t candidateCost) const;

  const OpenedArchive& archive_;
  std::uint32_t next_;  // the next entry to read
  const std::uint32_t end_;
  ThreadPool& pool_;
  const PlainEntries plainEntries_;
  const std::size_t maxSlots_;
  // The large entries' stored and decoded bytes, in blocks kept for the whole run (up to
  // twice the largest entry), so that entry after entry uses the same memory. Made before
  // the slots that hold its buffers, so that it outlives them.
  BufferSet buffers_;
  std::deque<std::unique_ptr<Slot>> slots_;  // in entry order: taken_ handed out, then the head
  std::uint64_t charged_ = 0;                // bytes that the slots hold or will hold
  std::uint64_t largestCost_ = 0;
  const std::uint64_t freeAddressSpace_;  // when the window was made, the pool's stacks taken
  std::size_t taken_ = 0;                 // entries handed out and not yet released
  bool readingEnded_ = false;             // an entry could not be measured: nothing behind it is read
};

}  // namespace ldporter
