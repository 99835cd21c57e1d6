// The stable JSON name of an entry that would not export as stored, alike for verify and
// export.
#pragma once

#include "archive/entry_fault.h"

namespace ldporter::kit {

const char* FaultKey(EntryFault fault);

}  // namespace ldporter::kit
