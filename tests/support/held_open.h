// Whether this process still holds a directory open: a search of it that was never
// closed, say.
#pragma once

#include <filesystem>

namespace ldporter::testing {

bool IsHeldOpen(const std::filesystem::path& directory);

}  // namespace ldporter::testing
