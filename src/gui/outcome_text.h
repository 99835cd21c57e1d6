// The window's words for how its work ended, in the user's language; the same words as
// ldkit's wherever ldkit tells the same outcome.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "front/words.h"
#include "gui/export_job.h"
#include "gui/verify_job.h"

namespace ldporter::gui {

// The lines as one text, one below the other.
std::wstring Lines(const std::vector<std::wstring>& lines);

// An entry of the archive that cannot be read or decoded.
std::wstring DescribeUnreadableEntry(const Words& say, std::uint32_t entry);

// Why an archive could not be opened; `path` as the user gave it.
std::wstring OpeningProblem(const Words& say, const std::wstring& path, bool exists, const IndexFailure* failure);

// A line for the status bar when the export ended well or was stopped; the problem that
// ended it otherwise (`problem` true).
std::wstring ExportOutcome(const Words& say, const ExportResult& result, const std::wstring& archivePath,
                           bool& problem);

// How many PNG files an export as pictures wrote, kept and did not make, as ldkit png ends
// with them.
std::wstring PicturesOutcome(const Words& say, const ExportResult& result);

// What the user must hear of an export as pictures: each PNG file kept or not made, with
// its warnings, then the counts, in ldkit png's words; empty when every file was written
// and there was one.
std::wstring PicturesReport(const Words& say, const ExportResult& result);

// Verify's report: the summary, then every entry that failed.
std::wstring VerifyReport(const Words& say, const VerifyResult& result, const std::wstring& archivePath,
                          const std::wstring& fileName);

}  // namespace ldporter::gui
