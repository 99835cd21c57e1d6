/*
 * Gives an entry's fault two forms: a fixed key for scripts and a sentence in the user's language
 * that names the entry.
 */
#include "kit/entry_fault_words.h"

namespace ldporter::kit {

const char* FaultKey(EntryFault fault) {
  switch (fault) {
    case EntryFault::kBadRecord: return "bad_record";
    case EntryFault::kLengthMismatch: return "length_mismatch";
    case EntryFault::kPastEnd: return "past_end";
    case EntryFault::kNone: break;
  }
  return "none";
}

// Meant for a real fault: kNone gives an empty text, which a caller that prints it would show as a
// blank line. A new fault needs a case here and in FaultKey.
std::wstring DescribeFault(const Words& say, EntryFault fault, std::uint32_t entry) {
  const std::wstring number = std::to_wstring(entry);
  switch (fault) {
    case EntryFault::kBadRecord:
      return say(L"Entry {}: a record of its data is damaged.", L"条目 {}：数据中有损坏的记录。", {number});
    case EntryFault::kLengthMismatch:
      return say(L"Entry {}: its records decode to another length than its length field says.",
                 L"条目 {}：记录解码后的长度与其长度字段不符。", {number});
    case EntryFault::kPastEnd:
      return say(L"Entry {}: its data runs past the end of the archive.", L"条目 {}：数据超出了存档的末尾。", {number});
    case EntryFault::kNone: break;
  }
  return {};
}

}  // namespace ldporter::kit
