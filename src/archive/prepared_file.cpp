#include "archive/prepared_file.h"

#include <limits>
#include <new>
#include <optional>
#include <span>

#include "archive/archive_format.h"
#include "archive/entry_codec.h"
#include "common/thread_pool.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Data of the file being written up to which the next one is prepared meanwhile. The
// next one may need three times its length (content, pieces, result), as much as a file
// at a time needs; this is what the overlap adds at most.
constexpr std::size_t kAffordedWhileWriting = 48 * kMiB;

PreparedFile Failed(PreparedFile::Outcome outcome) {
  PreparedFile failed;
  failed.Result = outcome;
  return failed;
}

}  // namespace

PreparedFile PrepareFile(const std::wstring& path, bool compressed, ThreadPool& pool) {
  ParallelFilledBytes content;
  std::uint64_t length = 0;
  {
    const std::optional<platform::File> file = platform::File::Open(path, platform::File::Mode::kReadRandomAccess);
    if (!file) return Failed(PreparedFile::Outcome::kOpenFailed);
    const std::optional<std::uint64_t> size = file->Size();
    if (!size) return Failed(PreparedFile::Outcome::kReadFailed);
    // The record's size fields are 32-bit.
    if (*size > std::numeric_limits<std::uint32_t>::max()) return Failed(PreparedFile::Outcome::kTooLarge);
    length = *size;
    const std::uint64_t padded = RoundUpToBlock(length);
    if (padded > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();  // a 32-bit build
    content = ZeroedOnThreads(static_cast<std::size_t>(padded), pool);
    if (!file->ReadAt(0, std::span(content).first(static_cast<std::size_t>(length))).Ok) {
      return Failed(PreparedFile::Outcome::kReadFailed);
    }
  }
  PreparedFile prepared;
  if (!compressed) {
    prepared.Data = std::move(content);
    prepared.StoredSize = static_cast<std::uint32_t>(length);
    return prepared;
  }
  std::optional<EncodedEntry> encoded = EncodeEntry(std::span(content).first(static_cast<std::size_t>(length)), pool);
  if (!encoded) return Failed(PreparedFile::Outcome::kEncodeFailed);
  prepared.Data = std::move(encoded->Bytes);
  prepared.StoredSize = encoded->EncodedLength;
  prepared.UnpackedSize = static_cast<std::uint32_t>(length);
  return prepared;
}

struct FileLookahead::Job {
  std::size_t Key = 0;
  PreparedFile File;
  std::optional<ThreadPool::Ticket> Ticket;
};

FileLookahead::FileLookahead(ThreadPool& pool) : pool_(pool) {}

FileLookahead::~FileLookahead() { Abandon(); }

void FileLookahead::Abandon() {
  if (!job_) return;
  job_->Ticket->Abandon();
  job_.reset();
}

bool FileLookahead::Affords(const PreparedFile& writing) { return writing.Data.size() <= kAffordedWhileWriting; }

void FileLookahead::Start(std::size_t key, const std::wstring& path, bool compressed) {
  Abandon();
  job_ = std::make_unique<Job>();
  job_->Key = key;
  Job& job = *job_;
  job.Ticket =
      pool_.Submit([&job, path, compressed, &pool = pool_] { job.File = PrepareFile(path, compressed, pool); });
}

PreparedFile FileLookahead::Take(std::size_t key, const std::wstring& path, bool compressed) {
  if (job_ && job_->Key == key) {
    const std::unique_ptr<Job> job = std::move(job_);
    try {
      job->Ticket->Wait();
      return std::move(job->File);
    } catch (const std::bad_alloc&) {
      // It was prepared beside the file written before it: alone, once more.
    }
  }
  Abandon();
  return PrepareFile(path, compressed, pool_);
}

}  // namespace ldporter
