// Random small archives and import folders, for comparing import's plan with what import
// then does: tables cut short by the end of the file or declared far past it, records that
// share or overlap their data, slots in the header or past the end, files for the entries
// of 0, slot - 1, slot and slot + 1 bytes. The same seed gives the same folder everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"

namespace ldporter::testing {

struct RandomImportFolder {
  Bytes Archive;
  std::vector<std::pair<std::string, Bytes>> Files;  // names in the import folder, none twice
};

RandomImportFolder MakeRandomImportFolder(std::uint32_t seed);

}  // namespace ldporter::testing
