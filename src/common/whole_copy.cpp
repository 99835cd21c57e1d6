/*
 * Fills a staged file from the source and puts it in place last, so a failure on either side ends
 * the copy before the target's name is taken; the outcome says which side stopped it.
 */
#include "common/whole_copy.h"

#include <optional>

#include "common/hashed_copy.h"
#include "common/staged_file.h"
#include "platform/platform.h"

namespace ldporter {

CopyOutcome CopyWholeFile(const std::wstring& from, const std::wstring& to) {
  const std::optional<platform::File> source = platform::File::Open(from, platform::File::Mode::kReadSequential);
  const std::optional<std::uint64_t> size = source ? source->Size() : std::nullopt;
  if (!size) return CopyOutcome::kSourceUnreadable;
  std::optional<StagedFile> target = StagedFile::Create(to);
  if (!target) return CopyOutcome::kTargetUnwritable;
  const PassStatus copied = CopyHashing(*source, *size, target->File(), {}).Status;
  if (copied == PassStatus::kReadFailed) return CopyOutcome::kSourceUnreadable;
  // Finish runs only after a complete copy, and Place only after Finish succeeded.
  if (copied != PassStatus::kDone || !target->Finish() || !target->Place()) return CopyOutcome::kTargetUnwritable;
  return CopyOutcome::kCopied;
}

}  // namespace ldporter
