// Files of an import folder that import passes over without a word, but that look like an
// entry file or a texture put there by mistake: a name with ".data" that does not end in
// it (00012.data.txt), and DDS and PNG files.
#pragma once

#include <string>
#include <vector>

namespace ldporter {

// Their names, in the order of their names; none when the folder is missing.
std::vector<std::wstring> MistakenFiles(const std::wstring& importDir);

}  // namespace ldporter
