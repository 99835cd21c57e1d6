// An entry that would not export as stored, in the user's words and by its stable JSON
// name, alike for verify and export.
#pragma once

#include <cstdint>
#include <string>

#include "archive/entry_fault.h"
#include "kit/kit_words.h"

namespace ldporter::kit {

const char* FaultKey(EntryFault fault);

std::wstring DescribeFault(const Words& say, EntryFault fault, std::uint32_t entry);

}  // namespace ldporter::kit
