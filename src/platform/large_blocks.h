// Large blocks of memory for the program's big buffers: entries read, decoded and encoded.
// On Linux a fresh block is a fresh mapping, every page of which the system faults in and
// clears on first touch; blocks given back are therefore kept, up to a bound, and handed
// out again, and fresh ones are asked for in huge pages. A kept block holds the bytes of
// the buffer that gave it back. Under the address sanitizer the kept blocks are the same,
// poisoned while they wait, so that a use of a block after it is given back is caught.
// On Windows they are the ordinary heap's.
#pragma once

#include <cstddef>

#include "platform/memory_settings.h"

namespace ldporter::platform {

// Whether the blocks are this program's own (kept for reuse) rather than the heap's.
extern const bool kLargeBlocksAreKept;

// Whether kept blocks are poisoned while they wait (a build with the address sanitizer).
extern const bool kKeptBlocksArePoisoned;

// A block of at least `size` bytes (kLargeBlockSize or more), aligned for any object, its
// bytes unset; null when the system has no room for it even once the kept blocks are
// given back. Safe from any thread.
void* AllocateLargeBlock(std::size_t size);

// Gives back a block from AllocateLargeBlock, with the size it was asked for.
void FreeLargeBlock(void* block, std::size_t size) noexcept;

// For blocks that their owner keeps for itself (a buffer set of a run): a block from
// AllocateLargeBlock of `size` bytes made `newSize` bytes (more), its bytes unset, with the
// pages it has where the system can keep them; null when there is no room, and the block is
// then given back to the system.
void* GrowLargeBlock(void* block, std::size_t size, std::size_t newSize);

// The memory of bytes `from` to `to` of a block from AllocateLargeBlock or GrowLargeBlock
// given back to the system; the block keeps its place and size, those bytes unset. (The
// Windows heap keeps its memory.)
void ReleaseLargeBlockPages(void* block, std::size_t from, std::size_t to) noexcept;

// For a block that its owner keeps while no buffer uses it: under the address sanitizer, any
// use of its `size` bytes is reported until it is made usable again, which must come before
// it is used, grown or dropped. Nothing in other builds.
void PoisonLargeBlock(void* block, std::size_t size) noexcept;
void UnpoisonLargeBlock(void* block, std::size_t size) noexcept;

// Gives a block from AllocateLargeBlock or GrowLargeBlock back to the system at once,
// without keeping it for the next buffers.
void DropLargeBlock(void* block, std::size_t size) noexcept;

}  // namespace ldporter::platform
