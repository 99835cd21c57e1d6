// How much memory the programs hold and in what pieces: every such figure is here, with
// why it is what it is, so that they can be weighed against each other. The figures are
// the same on every platform; only src/platform uses the ones it names as its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ldporter {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// glibc's heap (set at the start of the Linux programs). Entries are decoded on several
// threads at once; glibc raises its mmap threshold after the first large free, and the
// freed buffers of every thread's arena would then stay with the process: a fixed
// threshold gives every heap block of 1 MiB or more back when it is released, as the
// Windows heap does.
inline constexpr int kHeapMapThreshold = 1 << 20;
// Fixing the mmap threshold also fixes the trim threshold, at 128 KiB, and every zlib
// call's state (some 300 KiB at level 9) would then go back to the system each time: a
// few MiB of small blocks stay with each thread.
inline constexpr int kHeapTrimThreshold = 4 << 20;

// Buffers of this many bytes and more come from the large blocks (platform/large_blocks.h):
// on Linux a fresh buffer of that size is a fresh mapping, every page of which the system
// faults in and clears on first touch, and export makes one or two such buffers per entry.
inline constexpr std::size_t kLargeBlockSize = 2 * kMiB;
// What the large blocks given back and kept for the next buffers may hold in all: a few
// entries' worth. Export and verify keep their entries' blocks in a set of their own for
// the run (common/buffer_set.h), bounded by the decode window's largest entries rather
// than by a figure here: a fixed 256 MiB kept took export's peak memory past its bound.
inline constexpr std::size_t kKeptBlockBytes = 64 * kMiB;
inline constexpr std::size_t kKeptBlockCount = 16;

// Bytes per write call of a file's data, on every platform: entry and texture files,
// import's data, ldkit's copies. A write of 2 MiB or more lets Linux back the file's cache
// with huge pages, and on a virtual machine that has handed its free memory back to the
// host, filling those crawls (one write per entry file made export several times slower
// than copying its output); pieces of this size keep the cache in small pages, and the
// calls still cost little next to the bytes they move.
inline constexpr std::size_t kWritePieceSize = std::size_t{128} << 10;

// What work done ahead of the current work (export's decoding, import's next file) may
// hold at once: a quarter of the address space left free. A 32-bit program's largest free
// block is under half of its address space (under wine, 1.8 of 4 GiB, 550 MiB of 2 GiB);
// what is held ahead leaves the rest for the current work, its textures and every
// thread's small blocks.
inline constexpr std::uint64_t kLookAheadAddressSpaceShare = 4;

// Export's decode window: beside twice the largest entry seen (one decoded while the one
// before it is written), room for small entries.
inline constexpr std::uint64_t kDecodeWindowSlack = 32 * kMiB;
// Entries read and decoded ahead of the one written, per decoding thread: enough for every
// thread to have small entries to decode while large ones are written.
inline constexpr std::size_t kDecodeSlotsPerThread = 4;

// Export's writer threads hold the entries they write until their files are whole; in an
// address space smaller than this (a limit set on it) that memory is better left to the
// reading ahead, and the files are written one at a time on the calling thread.
inline constexpr std::uint64_t kAddressSpaceForWriters = std::uint64_t{1} << 30;
// A writer opens a file and writes it, and needs little stack: the address space is kept
// for the entries (a 32-bit program has little of it).
inline constexpr std::size_t kWriterStackSize = std::size_t{256} << 10;

// Import: what preparing (reading and compressing) the next file while one is written may
// add at most to what the larger of the two needs alone (up to three times its length:
// content, pieces, result). Small files are prepared while the one before them is written,
// a large one only after it: preparing ahead never holds much more than one file alone.
inline constexpr std::uint64_t kAffordedWhileWriting = 48 * kMiB;

}  // namespace ldporter
