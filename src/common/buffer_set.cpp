#include "common/buffer_set.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/large_blocks.h"
#include "platform/memory_settings.h"

namespace ldporter {
namespace {

std::size_t RoundUpToLargeBlock(std::size_t size) {
  return (size + kLargeBlockSize - 1) / kLargeBlockSize * kLargeBlockSize;
}

}  // namespace

BufferSet::~BufferSet() {
  for (const Block& block : blocks_) Drop(block);
}

void BufferSet::SetLimit(std::uint64_t bytes) {
  platform::MutexLock lock(mutex_);
  limit_ = bytes;
}

std::uint64_t BufferSet::HeldBytes() const {
  platform::MutexLock lock(mutex_);
  return held_;
}

std::optional<ByteBuffer> BufferSet::UnsetBytes(std::uint64_t size) {
  if (size < kLargeBlockSize) return ldporter::UnsetBytes(size);  // the heap's, as any small buffer
  if (size > std::numeric_limits<std::size_t>::max() - kLargeBlockSize) return std::nullopt;  // a 32-bit build
  const auto length = static_cast<std::size_t>(size);
  std::uint8_t* const bytes = LendBlock(length);
  if (bytes == nullptr) return std::nullopt;
  return ByteBuffer(bytes, length, this);
}

// The smallest kept block that holds `size`; else the largest kept one grown to it, or a
// block made, once the kept blocks that would take the set past its limit are let go.
// Mapping and unmapping are quick beside what is done with the bytes, so all of it is done
// under the lock.
std::uint8_t* BufferSet::LendBlock(std::size_t size) {
  const std::size_t capacity = RoundUpToLargeBlock(size);
  platform::MutexLock lock(mutex_);
  try {
    blocks_.reserve(blocks_.size() + 1);  // for a block made, so that adding it cannot fail
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  Block* best = nullptr;
  for (Block& block : blocks_) {
    if (!block.Lent && block.Capacity >= capacity && (best == nullptr || block.Capacity < best->Capacity)) {
      best = &block;
    }
  }
  if (best != nullptr) return LendKept(*best, size);
  const std::optional<Block> grown = TakeLargestIdle();
  MakeRoom(size);
  if (grown) platform::UnpoisonLargeBlock(grown->Address, grown->Capacity);
  void* made = grown ? platform::GrowLargeBlock(grown->Address, grown->Capacity, capacity)
                     : platform::AllocateLargeBlock(capacity);
  // The kept blocks must never be why memory cannot be had: with them gone (the one that
  // could not grow is), a block is made afresh.
  if (made == nullptr && (DropAllIdle() || grown)) made = platform::AllocateLargeBlock(capacity);
  if (made == nullptr) return nullptr;
  // A block grown keeps its pages, and the buffer is at least as long as they are.
  blocks_.push_back({static_cast<std::uint8_t*>(made), capacity, size, size, true});
  held_ += size;
  return static_cast<std::uint8_t*>(made);
}

std::uint8_t* BufferSet::LendKept(Block& block, std::size_t size) {
  platform::UnpoisonLargeBlock(block.Address, block.Capacity);
  block.Lent = true;
  block.LentBytes = size;
  if (block.Resident < size) {
    held_ += size - block.Resident;
    block.Resident = size;
  }
  std::uint8_t* const address = block.Address;  // the blocks may move as kept ones go
  MakeRoom(0);
  return address;
}

void BufferSet::TakeBack(std::uint8_t* bytes) noexcept {
  platform::MutexLock lock(mutex_);
  const auto block = std::ranges::find(blocks_, bytes, &Block::Address);
  block->Lent = false;
  block->LentBytes = 0;
  if (held_ <= limit_) {
    platform::PoisonLargeBlock(block->Address, block->Capacity);
    return;
  }
  // The block given back goes first: it is the one that took the set past its limit.
  held_ -= block->Resident;
  platform::DropLargeBlock(block->Address, block->Capacity);
  blocks_.erase(block);
  MakeRoom(0);
}

// Until `wanted` more bytes stay within the limit: the lent blocks give back what their
// buffers do not use, then the kept blocks go, smallest first.
void BufferSet::MakeRoom(std::size_t wanted) {
  if (held_ + wanted <= limit_) return;
  for (Block& block : blocks_) {
    if (block.Lent) Trim(block, block.LentBytes);
  }
  while (held_ + wanted > limit_) {
    auto smallest = blocks_.end();
    for (auto block = blocks_.begin(); block != blocks_.end(); ++block) {
      if (!block->Lent && (smallest == blocks_.end() || block->Capacity < smallest->Capacity)) smallest = block;
    }
    if (smallest == blocks_.end()) return;
    held_ -= smallest->Resident;
    Drop(*smallest);
    blocks_.erase(smallest);
  }
}

// The block's memory behind its first `keep` bytes goes back to the system. A buffer lent
// from it uses no more than those, so this is safe while it is lent.
void BufferSet::Trim(Block& block, std::size_t keep) {
  if (block.Resident <= keep) return;
  platform::ReleaseLargeBlockPages(block.Address, keep, block.Resident);
  held_ -= block.Resident - keep;
  block.Resident = keep;
}

// False when none was kept.
bool BufferSet::DropAllIdle() {
  const auto idle = std::partition(blocks_.begin(), blocks_.end(), [](const Block& block) { return block.Lent; });
  if (idle == blocks_.end()) return false;
  for (auto block = idle; block != blocks_.end(); ++block) {
    held_ -= block->Resident;
    Drop(*block);
  }
  blocks_.erase(idle, blocks_.end());
  return true;
}

// A block of the set back to the system, usable again first when it is a kept one (the
// sanitizer keeps the poison of memory unmapped, where a later mapping may land).
void BufferSet::Drop(const Block& block) {
  if (!block.Lent) platform::UnpoisonLargeBlock(block.Address, block.Capacity);
  platform::DropLargeBlock(block.Address, block.Capacity);
}

// The largest kept block, out of the set; none when none is kept.
std::optional<BufferSet::Block> BufferSet::TakeLargestIdle() {
  auto largest = blocks_.end();
  for (auto block = blocks_.begin(); block != blocks_.end(); ++block) {
    if (!block->Lent && (largest == blocks_.end() || block->Capacity > largest->Capacity)) largest = block;
  }
  if (largest == blocks_.end()) return std::nullopt;
  const Block block = *largest;
  held_ -= block.Resident;
  blocks_.erase(largest);
  return block;
}

}  // namespace ldporter
