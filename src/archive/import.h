// Import: writes the edited entry files of an import directory back into the archive;
// and its plan, which takes every decision of the run without writing anything.
#pragma once

#include <cstdint>
#include <string>

#include "archive/archive_format.h"
#include "archive/archive_index.h"
#include "archive/import_plan.h"
#include "archive/kept_files.h"

namespace ldporter {

struct ImportRequest {
  std::wstring ArchivePath;
  std::wstring ImportDir;
};

// Why a found name is passed over; the run goes on with the next.
enum class SkipReason {
  kDirectory,
  kNotAnEntryFile,  // hidden, or its name before the extension is not a number
  kNoSuchEntry,     // its number lies outside the entry table
};

// A file taken into the archive (by the plan: one that would be).
struct ImportedFile {
  const std::wstring& Name;  // as the directory search found it
  std::uint32_t Entry = 0;
  bool Compressed = false;
  EntryRecord Old;  // the record from before the run
  FilePlacement Placement;
};

// Why an import run (or its plan) ended. The reasons of files carry the file's name.
struct ImportEnding {
  enum class Reason {
    kFinished,              // every found file was taken or passed over
    kImportDirMissing,      // nothing was opened
    kArchiveMissing,        // nothing was opened
    kIndexUnreadable,       // see Index
    kArchiveInUse,          // another program holds the archive's lock; nothing was read
    kNoFiles,               // the import directory has no *.data file
    kBlockSizeNot2048,      // every Offset import writes is in blocks of 2048 bytes
    kArchiveNotWritable,    // the archive cannot be opened for writing
    kFileNotOpened,         // the file cannot be opened for reading
    kFileNotRead,           // the file cannot be read
    kFileTooLarge,          // 4 GiB or more: the record's size fields are 32-bit
    kFileNotEncoded,        // an empty file for a compressed entry, or zlib failed
    kFileTooFarPastTheEnd,  // its data or record would land far past the end of the file (a damaged table)
    kWriteFailed,           // writing the file's data or record into the archive, or flushing it, failed
                            // (the last flush: File names the file written last)
    kInterrupted,           // by the user: the file named is whole (or was not begun), none after it begun
    kNoMemory,              // buffers that the run needed could not be had
  };
  Reason Why = Reason::kFinished;
  IndexFailure Index = IndexFailure::kOpenFailed;  // with kIndexUnreadable
  std::wstring File;                               // with the reasons of a file
  std::uint64_t Growth = 0;                        // how much longer the archive is (or would be)
};

// Hears of each found name as the run takes it, in the order of the directory search.
class ImportReporter {
 public:
  virtual void FileSkipped(const std::wstring& name, SkipReason reason) = 0;
  virtual void FileImported(const ImportedFile& file) = 0;
  // Asked before each file that names an entry is begun: true ends the run there, nothing
  // of that file written, as an interrupt would.
  virtual bool StopWanted() { return false; }

 protected:
  ~ImportReporter() = default;
};

// Takes every *.data file of the import directory, in the order the directory search
// yields them, into the entry its name gives: in place when it fits the old slot and
// nothing else lies there, at the end otherwise. It holds the archive's lock, exclusive,
// from before it reads the table to the end of the run; a lock that another program holds
// ends the run at once. A file's data is written, and flushed to the disk, before its
// record, so a failed write or a power cut leaves the old record naming the old data; an
// interrupt waits until the file is whole, and then ends the run. The first file that
// cannot be taken ends the run. However the run ends, what it wrote is flushed to the
// disk before it returns.
// Files that a plan kept in `kept` are taken from there rather than prepared again; what is
// left in it when the run ends is dropped.
ImportEnding RunImport(const ImportRequest& request, ImportReporter& reporter, KeptFiles* kept = nullptr);

// What RunImport would do now with the same files, reported the same way, writing
// nothing, with the archive's lock held shared. The archive is opened for writing as the run
// opens it, and closed at once: an archive that another program holds, or that is
// read-only, ends the plan where it would end the run. With `keep`, the files it prepares
// are kept there, as far as memory allows, for the run that follows.
ImportEnding PlanImport(const ImportRequest& request, ImportReporter& reporter, KeptFiles* keep = nullptr);

}  // namespace ldporter
