#include "archive/import.h"

namespace ldporter {

void RunImport(std::wstring /*archiveFileName*/) {}

}  // namespace ldporter
