/*
 * Reads an import file whole and turns it into the bytes and sizes its entry will store, plain or
 * encoded. PrepareFile does this on the calling thread; FileLookahead runs it for one file ahead
 * on a pool thread, and Take hands over the result under the key given to Start. Start checks
 * neither Affords nor WorthStarting, so those questions are the caller's to ask first. A failure
 * travels as the Result of a PreparedFile that carries no data.
 */
#include "archive/prepared_file.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <span>

#include "archive/archive_format.h"
#include "archive/codec/entry_codec.h"
#include "common/thread_pool.h"
#include "platform/memory_settings.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

// Below this, preparing a file on another thread costs more in waking that thread and
// waiting for it than the preparing itself.
constexpr std::uint64_t kWorthPreparingAhead = std::uint64_t{64} * 1024;

PreparedFile Failed(PreparedFile::Outcome outcome) {
  PreparedFile failed;
  failed.Result = outcome;
  return failed;
}

PreparedFile::Outcome OutcomeOf(EncodeStatus status) {
  switch (status) {
    case EncodeStatus::kOk: return PreparedFile::Outcome::kReady;
    case EncodeStatus::kNoMemory: return PreparedFile::Outcome::kNoMemory;
    case EncodeStatus::kAbandoned: return PreparedFile::Outcome::kAbandoned;
    case EncodeStatus::kRefused:
    case EncodeStatus::kFailed: break;
  }
  return PreparedFile::Outcome::kEncodeFailed;
}

}  // namespace

std::uint64_t PreparedFile::PaddedLength() const { return RoundUpToBlock(StoredSize); }

// The copy carries no Data, yet PaddedLength still works on it, since that needs StoredSize alone.
PreparedFile PreparedFile::SizesAlone() const {
  PreparedFile sizes;
  sizes.Result = Result;
  sizes.StoredSize = StoredSize;
  sizes.UnpackedSize = UnpackedSize;
  return sizes;
}

PreparedFile MeasurePlainFile(const std::wstring& path) {
  const std::optional<std::uint64_t> length = platform::ReadableFileLength(path);
  if (!length) return Failed(PreparedFile::Outcome::kOpenFailed);
  if (*length > std::numeric_limits<std::uint32_t>::max()) return Failed(PreparedFile::Outcome::kTooLarge);
  PreparedFile measured;
  // A plain file is stored as it is, so its length gives the stored size without reading it.
  measured.StoredSize = static_cast<std::uint32_t>(*length);
  return measured;
}

PreparedFile PrepareFile(const std::wstring& path, bool compressed, ThreadPool& pool, const StillWanted& stillWanted) {
  std::optional<ByteBuffer> content;
  std::size_t length = 0;
  {
    const std::optional<platform::File> file = platform::File::Open(path, platform::File::Mode::kReadRandomAccess);
    if (!file) return Failed(PreparedFile::Outcome::kOpenFailed);
    const std::optional<std::uint64_t> size = file->Size();
    if (!size) return Failed(PreparedFile::Outcome::kReadFailed);
    // The record's size fields are 32-bit.
    if (*size > std::numeric_limits<std::uint32_t>::max()) return Failed(PreparedFile::Outcome::kTooLarge);
    // Zeroed up to a whole block, so a plain file's padding is already in place: 3000 bytes get a
    // buffer of 4096, the last 1096 of them zero.
    content = ZeroedBytes(RoundUpToBlock(*size), pool);
    if (!content) return Failed(PreparedFile::Outcome::kNoMemory);
    length = static_cast<std::size_t>(*size);  // below the padded length, which fits
    if (!file->ReadAt(0, std::span(*content).first(length)).Ok) return Failed(PreparedFile::Outcome::kReadFailed);
  }
  PreparedFile prepared;
  if (!compressed) {
    prepared.Data = std::move(*content);
    prepared.StoredSize = static_cast<std::uint32_t>(length);
    return prepared;
  }
  // The encoder gets the file's own bytes without the padding, which would otherwise become part
  // of the entry.
  EncodedEntry encoded = EncodeEntry(std::span(*content).first(length), pool, stillWanted);
  if (encoded.Status != EncodeStatus::kOk) return Failed(OutcomeOf(encoded.Status));
  prepared.Data = std::move(encoded.Bytes);
  prepared.StoredSize = encoded.EncodedLength;
  prepared.UnpackedSize = static_cast<std::uint32_t>(length);
  return prepared;
}

// The pool task writes File through a reference to the job, so the job must stay at one address
// until the task is done with it.
struct FileLookahead::Job {
  std::size_t Key = 0;
  PreparedFile File;
  std::optional<ThreadPool::Ticket> Ticket;
  std::atomic<bool> Abandoned{false};
};

FileLookahead::FileLookahead(ThreadPool& pool) : pool_(pool) {}

FileLookahead::~FileLookahead() { Abandon(); }

void FileLookahead::Abandon() {
  if (!job_) return;
  // The flag goes up first, so that a preparation already running can stop early; the job is freed
  // last because the task refers to it.
  job_->Abandoned = true;
  job_->Ticket->Abandon();
  job_.reset();
}

std::uint64_t PreparedAtMost(std::uint64_t longestLength) { return 3 * longestLength + kAffordedWhileWriting; }

bool FileLookahead::Affords(const PreparedFile& writing, std::uint64_t nextLength, std::uint64_t heldAside) {
  // A longer file is refused before anything of it is held.
  nextLength = std::min<std::uint64_t>(nextLength, std::numeric_limits<std::uint32_t>::max());
  const std::uint64_t writingLength = std::max<std::uint64_t>(writing.StoredSize, writing.UnpackedSize);
  // With nothing held aside, writing a plain file of 30 MiB leaves room for a next one of 20 MiB
  // (30 + 60 against 90 and the fixed allowance); one of 30 MiB needs 120, so the allowance would
  // have to cover 30.
  return heldAside + writing.Data.size() + 3 * nextLength <= PreparedAtMost(std::max(writingLength, nextLength));
}

bool FileLookahead::WorthStarting(std::uint64_t length) { return length >= kWorthPreparingAhead; }

void FileLookahead::Start(std::size_t key, const std::wstring& path, bool compressed) {
  Abandon();
  job_ = std::make_unique<Job>();
  job_->Key = key;
  Job& job = *job_;
  job.Ticket = pool_.Submit([&job, path, compressed, &pool = pool_] {
    job.File = PrepareFile(path, compressed, pool, [&job] { return !job.Abandoned.load(); });
  });
}

bool FileLookahead::Holds(std::size_t key) const { return job_ && job_->Key == key; }

PreparedFile FileLookahead::Take(std::size_t key, const std::wstring& path, bool compressed) {
  if (job_ && job_->Key == key) {
    const std::unique_ptr<Job> job = std::move(job_);
    job->Ticket->Wait();
    // Memory may have run out only because of what was held beside the job, so that outcome is
    // tried once more below, after the job is freed.
    if (job->File.Result != PreparedFile::Outcome::kNoMemory) return std::move(job->File);
  }
  Abandon();
  return PrepareFile(path, compressed, pool_);
}

}  // namespace ldporter
