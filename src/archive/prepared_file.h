// Import's files made ready for the archive before anything of them is written: read
// and, for a compressed entry, encoded. The next file is prepared on the pool while the
// current one is written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "archive/codec/entry_codec.h"
#include "common/byte_buffer.h"

namespace ldporter {

class ThreadPool;

// The bytes to store, zero-padded to a multiple of 2048, and the record fields that
// describe them. A plan may hold a file's sizes alone (Data empty): where it goes follows
// from them.
struct PreparedFile {
  enum class Outcome {
    kReady,
    kOpenFailed,  // no such file, or not a regular one
    kReadFailed,
    kTooLarge,
    kEncodeFailed,
    kNoMemory,
    kAbandoned,  // a look-ahead that nobody takes any more: given up between pieces
  };
  Outcome Result = Outcome::kReady;
  ByteBuffer Data;
  std::uint32_t StoredSize = 0;    // the file's length, or the encoded length of its compressed form
  std::uint32_t UnpackedSize = 0;  // the file's length for a compressed entry, 0 for a plain one

  // The length of the padded bytes, whether Data holds them or not.
  std::uint64_t PaddedLength() const;

  // The outcome and the sizes, without the bytes.
  PreparedFile SizesAlone() const;
};

// Reads the whole file into a zero-filled buffer of its length rounded up to 2048 and,
// for a compressed entry, encodes it, as long as `stillWanted` says yes.
PreparedFile PrepareFile(const std::wstring& path, bool compressed, ThreadPool& pool,
                         const StillWanted& stillWanted = {});

// What a plan needs of a file for a plain entry: its length, as PrepareFile would store
// it, and the same failures where it cannot be opened or is too long; nothing is read.
PreparedFile MeasurePlainFile(const std::wstring& path);

// The most an import holds of prepared files at once when the longest of them is
// `longestLength` bytes: three times that length (content, pieces, result), and what
// preparing the next file while one is written may add.
std::uint64_t PreparedAtMost(std::uint64_t longestLength);

// One file prepared ahead of the one being written.
class FileLookahead {
 public:
  explicit FileLookahead(ThreadPool& pool);
  ~FileLookahead();
  FileLookahead(const FileLookahead&) = delete;
  FileLookahead& operator=(const FileLookahead&) = delete;

  // Whether a file of `nextLength` bytes may be prepared while `writing` is written, with
  // `heldAside` bytes of other prepared files held meanwhile: all of them then need no
  // more than PreparedAtMost the larger of the two files.
  static bool Affords(const PreparedFile& writing, std::uint64_t nextLength, std::uint64_t heldAside = 0);

  // Whether a file of `length` bytes is worth handing to another thread: a small one is
  // read and encoded in less time than the hand-over takes, and is prepared when taken.
  static bool WorthStarting(std::uint64_t length);

  // Starts preparing the file, known to the caller by `key`, on the pool.
  void Start(std::size_t key, const std::wstring& path, bool compressed);

  // Whether file `key` is the one started.
  bool Holds(std::size_t key) const;

  // File `key`: the one started, once it is ready, or else prepared now. One prepared
  // beside the file written before it that ran out of memory is prepared again, alone.
  PreparedFile Take(std::size_t key, const std::wstring& path, bool compressed);

  struct Job;

 private:
  // Drops a file still being prepared: its encoding stops before its next pieces, and
  // only the pieces under way are waited for.
  void Abandon();

  ThreadPool& pool_;
  std::unique_ptr<Job> job_;
};

}  // namespace ldporter
