// The decoder's records in flight. Each one is decoded straight into the output at the
// position it would have if every zlib record before it in its batch decoded to a guessed
// length, as records of this format nearly all do; a record whose position proves wrong
// is put in its place afterwards. So a batch's records decode at once, each into its own
// part of the output, and the result is that of decoding them one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "archive/codec/work_state.h"

namespace ldporter {

struct PendingRecord {
  std::span<const std::uint8_t> Data;
  std::uint64_t At = 0;    // the guessed position, then the real one
  std::size_t Room = 0;    // bytes it may fill at the guessed position
  std::size_t Length = 0;  // what it decodes to, once decoded
  WorkState State = WorkState::kDone;
  bool InPlace = false;  // its bytes are at At
};

// Decodes the record at its guessed position when `output` has the room there, and
// otherwise only learns its length and whether it decodes. `output` is empty when the
// entry is not to be filled.
void DecodeAtGuess(PendingRecord& record, std::span<std::uint8_t> output);

// Puts a decoded record's bytes at its real position, which `output` holds.
void DecodeInPlace(PendingRecord& record, std::span<std::uint8_t> output);

}  // namespace ldporter
