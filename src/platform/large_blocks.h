// Large blocks of memory for the program's big buffers: entries read, decoded and encoded.
// On Linux a fresh block of that size is a fresh mapping, every page of which the system
// faults in and clears on first touch, and export makes one or two such buffers per entry;
// blocks given back are therefore kept, up to a bound, and handed out again, and fresh
// ones are asked for in huge pages. Elsewhere, and in builds with a memory checker, they
// are the ordinary heap's.
#pragma once

#include <cstddef>

namespace ldporter::platform {

// Blocks of at least this many bytes come from here.
inline constexpr std::size_t kLargeBlockSize = std::size_t{2} << 20;

// Bytes per write call of a file's data, on every platform: entry and texture files,
// import's data, ldkit's copies. A write of 2 MiB or more lets Linux back the file's cache
// with huge pages, and on a virtual machine that has handed its free memory back to the
// host, filling those crawls (one write per entry file made export several times slower
// than copying its output); pieces of this size keep the cache in small pages, and the
// calls still cost little next to the bytes they move.
inline constexpr std::size_t kWritePieceSize = std::size_t{128} << 10;

// Whether the blocks are this program's own (kept for reuse) rather than the heap's.
extern const bool kLargeBlocksAreKept;

// A block of at least `size` bytes (kLargeBlockSize or more), aligned for any object, its
// bytes unset; null when the system has no room for it even once the kept blocks are
// given back. Safe from any thread.
void* AllocateLargeBlock(std::size_t size);

// Gives back a block from AllocateLargeBlock, with the size it was asked for.
void FreeLargeBlock(void* block, std::size_t size) noexcept;

}  // namespace ldporter::platform
