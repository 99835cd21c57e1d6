// Export: copies a range of an archive's entries, decoded, into the workspace.
#pragma once

#include <cstdint>
#include <string>

#include "archive/archive_index.h"
#include "archive/codec/entry_codec.h"
#include "archive/entry_fault.h"
#include "common/workspace.h"
#include "texture/texture_extract.h"

namespace ldporter {

struct ExportRequest {
  std::wstring ArchivePath;
  Workspace Folders;
  std::uint32_t First = 0;
  std::uint32_t Last = 0;  // inclusive; the range is clamped to the archive
  bool WithTextures = false;
  // ldporter's export ends at an entry that does not decode; ldkit's writes no file for it,
  // reports it (EntryFailed) and goes on with the next.
  bool GoOnPastUndecodable = false;
  // ldporter's export ends at an entry file it cannot create; ldkit's, when a file of that
  // name is there (read-only, or held by another program), tells it (FileNotCreated) and
  // goes on with the next. A file that is not there and cannot be made ends either run:
  // the folder is what fails.
  bool GoOnPastUncreatable = false;
};

// Why an export run ended.
struct ExportEnding {
  enum class Reason {
    kFinished,          // every entry of the range was exported
    kArchiveMissing,    // nothing was made or opened
    kIndexUnreadable,   // see Index
    kEntryUnreadable,   // the archive could not be read at Entry's data
    kEntryUndecodable,  // Entry's data did not decode; see Decoding
    kFileNotCreated,    // Entry's file could not be created
    kFileNotWritten,    // Entry's file could not be written whole
    kNoMemory,          // buffers that the run needed could not be had
    kStopped,           // the reporter asked to stop before Entry; the files before it are whole
  };
  Reason Why = Reason::kFinished;
  IndexFailure Index = IndexFailure::kOpenFailed;    // with kIndexUnreadable
  DecodeStatus Decoding = DecodeStatus::kBadRecord;  // with kEntryUndecodable: kBadRecord or kLengthMismatch
  std::uint32_t Entry = 0;                           // with the reasons that name an entry
};

// Hears of each entry file as it is written, and of the textures that could not be.
class ExportReporter : public TextureReporter {
 public:
  // Entry `entry` is in `path`, whole.
  virtual void EntryExported(std::uint32_t entry, const std::wstring& path) = 0;
  // With GoOnPastUndecodable: entry `entry` did not decode, for `fault`, and has no file.
  // A front end that never goes on need not hear of it.
  virtual void EntryFailed(std::uint32_t /*entry*/, EntryFault /*fault*/) {}
  // With GoOnPastUncreatable: entry `entry`'s file `path` is there but could not be
  // replaced, and is as it was.
  virtual void FileNotCreated(std::uint32_t /*entry*/, const std::wstring& /*path*/) {}
  // Asked before each entry: true ends the run there, with kStopped, once the files begun
  // before it are written.
  virtual bool StopRequested() { return false; }

 protected:
  ~ExportReporter() = default;
};

// Makes the workspace (only where missing: Extracted, Extracted/<name>, Import,
// Import/<name>, and Extracted/<name>/Textures with textures), then writes entries first
// to last, in order, to Extracted/<name>/NNNNN.data, with the textures of compressed ones.
// The first failure ends the run (but an entry that does not decode, when the request
// says to go on); what was written before it stays.
ExportEnding RunExport(const ExportRequest& request, ExportReporter& reporter);

}  // namespace ldporter
