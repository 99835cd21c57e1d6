// The large blocks that one run (an export, a verify) keeps for its buffers from its start
// to its end. A buffer given back leaves its block in the set, and the next buffer that
// fits in it is lent that block again, its pages already there: the system neither maps
// nor clears memory for it anew. The memory that the blocks hold, lent and kept, stays
// within a limit that its owner sets: past it, blocks lent for fewer bytes than they hold
// give back the pages behind them, and kept blocks go back to the system. Small buffers
// are the heap's, which reuses their memory itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/byte_buffer.h"
#include "platform/threads.h"

namespace ldporter {

class BufferSet final : public BlockLender {
 public:
  BufferSet() = default;
  // Every buffer lent must have been given back: the blocks go back to the system.
  ~BufferSet();
  BufferSet(const BufferSet&) = delete;
  BufferSet& operator=(const BufferSet&) = delete;

  // The memory the blocks may hold in all, lent and kept. A buffer that the blocks within
  // it cannot hold is still made, and the set gets back under the limit as buffers come
  // back. Safe from any thread.
  void SetLimit(std::uint64_t bytes);

  // `size` bytes, none of them set, in a kept block where one holds them; nothing when
  // they cannot be had, even once the kept blocks are given back. Safe from any thread.
  std::optional<ByteBuffer> UnsetBytes(std::uint64_t size);

  // The memory that the blocks hold, lent and kept: the bytes of each that were lent since
  // it was made or gave its pages back.
  std::uint64_t HeldBytes() const;

  void TakeBack(std::uint8_t* bytes) noexcept override;

 private:
  struct Block {
    std::uint8_t* Address = nullptr;
    std::size_t Capacity = 0;
    std::size_t Resident = 0;   // the bytes of it that were lent since it was made or trimmed
    std::size_t LentBytes = 0;  // the buffer's, while it is lent
    bool Lent = false;
  };

  std::uint8_t* LendBlock(std::size_t size);
  std::uint8_t* LendKept(Block& block, std::size_t size);
  void MakeRoom(std::size_t wanted);
  void Trim(Block& block, std::size_t keep);
  bool DropAllIdle();
  std::optional<Block> TakeLargestIdle();
  static void Drop(const Block& block);

  mutable platform::Mutex mutex_;
  std::vector<Block> blocks_;
  std::uint64_t held_ = 0;  // the Resident bytes of blocks_
  std::uint64_t limit_ = 0;
};

}  // namespace ldporter
