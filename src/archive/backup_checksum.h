// The checksum file beside a backup. Its first line is sha256sum's line for the backup,
// so that `sha256sum -c` checks the backup from its folder; the original's size and the
// time of the backup follow as comment lines, which sha256sum passes over:
//
//   <64 hex digits>  LINKDATA_A_ENG.BIN.bak
//   # size 123456789
//   # time 2024-05-01T12:34:56Z
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/sha256.h"

namespace ldporter {

struct BackupChecksum {
  Sha256Digest Digest{};
  std::uint64_t Size = 0;
  std::string Time;  // UTC, ISO 8601, to the second
};

// Larger files are not ours: a reader takes no more than this.
inline constexpr std::size_t kMaxChecksumFileSize = 4096;

// `backupFileName` as the folder's listing spells it (platform::FileNameBytes).
std::string FormatChecksumFile(const BackupChecksum& checksum, std::string_view backupFileName);

// Nothing for text that is not such a file.
std::optional<BackupChecksum> ParseChecksumFile(std::string_view text);

// 2024-05-01T12:34:56Z
std::string UtcTimeText(std::chrono::system_clock::time_point time);

}  // namespace ldporter
