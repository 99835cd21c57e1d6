/*
 * Replaces one texture as a single unit of progress. The source bytes come either from the edited
 * file or from the archive's entry, and both paths end in ReplaceTexture; if the source can't be
 * read, the result holds one line that says why.
 */
#include "gui/replace_job.h"

#include "front/whole_files.h"
#include "gui/archive_entry.h"
#include "gui/outcome_text.h"

namespace ldporter::gui {

void ReplaceJob::Work() {
  SetTotals(1, 0);
  const TextureToReplace& request = work_.Request;
  if (work_.FromEditedFile) {
    const FileRead edited = ReadWholeFile(request.ImportFile);
    if (edited.Outcome != FileReadOutcome::kRead) {
      result_.Lines = {DescribeFileRead(say_, edited.Outcome, request.ImportFile)};
    } else {
      result_ = ReplaceTexture(edited.Bytes, request, work_.Folders, say_);
    }
  } else {
    const bool read = WithArchiveEntry(work_.ArchivePath, request.Entry, [this, &request](const DecodedEntry& entry) {
      result_ = ReplaceTexture(entry.Content, request, work_.Folders, say_);
    });
    if (!read) {
      result_.Lines = {DescribeUnreadableEntry(say_, request.Entry)};
    }
  }
  // Reached after a failed read too, so the count still arrives at its total.
  Count(1, 0);
}

}  // namespace ldporter::gui
