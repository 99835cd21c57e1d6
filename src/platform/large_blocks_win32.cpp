// Large blocks on Windows: the process heap's.
#include <cstdlib>

#include "platform/large_blocks.h"

namespace ldporter::platform {

const bool kLargeBlocksAreKept = false;
const bool kKeptBlocksArePoisoned = false;

void* AllocateLargeBlock(std::size_t size) { return std::malloc(size); }

void FreeLargeBlock(void* block, std::size_t /*size*/) noexcept { std::free(block); }

// The heap would copy the bytes along; they are not wanted.
void* GrowLargeBlock(void* block, std::size_t /*size*/, std::size_t newSize) {
  std::free(block);
  return std::malloc(newSize);
}

void ReleaseLargeBlockPages(void* /*block*/, std::size_t /*from*/, std::size_t /*to*/) noexcept {}

void PoisonLargeBlock(void* /*block*/, std::size_t /*size*/) noexcept {}
void UnpoisonLargeBlock(void* /*block*/, std::size_t /*size*/) noexcept {}

void DropLargeBlock(void* block, std::size_t /*size*/) noexcept { std::free(block); }

}  // namespace ldporter::platform
