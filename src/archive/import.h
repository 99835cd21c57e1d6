// Import: writes the edited entry files of CurrentImportDir back into the archive.
#pragma once

#include <string>

namespace ldporter {

void RunImport(const std::wstring& archiveFileName);

}  // namespace ldporter
