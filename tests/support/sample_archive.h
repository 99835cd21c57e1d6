// The sample archive of the demo: a small LINKDATA archive that looks like a game's, with
// plain and compressed entries, one of many pieces, texture containers (whole entries and
// sub-files of a sub-file table) and an empty entry.
#pragma once

#include "support/archive_builder.h"

namespace ldporter::testing {

ArchiveBuilder SampleArchive();

}  // namespace ldporter::testing
