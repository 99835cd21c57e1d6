// The small archive that the import tests and ldkit's plan tests import into, so that
// a plan and the import it foretells are checked against the same slots.
//   Entries: 0 plain, 100 bytes; 1 plain, 5000 bytes (a slot of 6144); 2 plain and empty
//   (a slot of 0); 3 compressed, 70000 bytes (three pieces); 4 compressed, 3000 bytes;
//   5 plain, 10 bytes. Its reserved field holds 0xDEADBEEF.
#pragma once

#include "support/archive_builder.h"
#include "support/bytes.h"

namespace ldporter::testing {

ArchiveBuilder ImportBaseBuilder();

// ImportBaseBuilder().Build(), built once.
const Bytes& ImportBase();

}  // namespace ldporter::testing
