// What a verify run found, in the user's words: the same sentences from every front end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/archive_verify.h"
#include "front/words.h"

namespace ldporter {

std::wstring DescribeFault(const Words& say, EntryFault fault, std::uint32_t entry);

// The damaged textures of one entry.
std::wstring DescribeTextureFindings(const Words& say, const CheckedEntry& entry);

// The records the file does not hold, from entry `entriesInFile` on.
std::wstring DescribeCutTable(const Words& say, std::uint32_t entriesInFile);

std::wstring DescribeCensus(const Words& say, const TextureCensus& census);

// The range checked and how many of its entries failed.
std::wstring DescribeChecked(const Words& say, std::wstring_view fileName, const EntryRange& range,
                             std::uint64_t damaged);

// Why a run ended before its range did; empty for kFinished and kStopped.
std::wstring DescribeVerifyEnding(const Words& say, const VerifyEnding& ending, std::wstring_view archivePath);

}  // namespace ldporter
