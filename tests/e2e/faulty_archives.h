// Archives damaged in each way the decoder knows, and one whose table the file cuts short,
// for the commands that read every entry (verify, export).
#pragma once

#include "support/archive_builder.h"

namespace ldporter::testing {

// 0 sound; 1 a stored record that begins like zlib; 2 sound; 3 records that decode to 500
// bytes under a length field of 400; 4 plain, its data past the end; 5 a record that runs
// past the entry; 6 compressed and sound, but cut by the end of the file.
Bytes EveryFault();

// 2048 bytes that hold the records of the first 127 of 1000 entries, all of them empty.
Bytes CutTable();

}  // namespace ldporter::testing
