#include "archive/export.h"

namespace ldporter {

void RunExport(std::uint32_t /*archiveIndex*/, std::int32_t /*first*/, std::int32_t /*last*/, bool /*withTextures*/,
               std::wstring /*archiveFileName*/) {}

}  // namespace ldporter
