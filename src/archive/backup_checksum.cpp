/*
 * Writes and parses the small text file that records a backup's digest, size and time.
 * FormatChecksumFile and ParseChecksumFile share the prefix constants, so a change to one of these
 * alters both what is written and what is accepted. Parsing consumes the text line by line in the
 * order it was written, and any deviation gives nothing rather than a partial result.
 */
#include "archive/backup_checksum.h"

#include <charconv>
#include <cstdio>
#include <tuple>

namespace ldporter {
namespace {

// Two digits for each digest byte: 32 bytes make 64.
constexpr std::size_t kHexDigits = 2 * std::tuple_size_v<Sha256Digest>;
constexpr std::string_view kNameSeparator = "  ";
constexpr std::string_view kSizePrefix = "# size ";
constexpr std::string_view kTimePrefix = "# time ";

// The next line of `text` without its line feed, consumed; nothing when no line feed ends it.
std::optional<std::string_view> TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return line;
}

// What follows `prefix` on a line that starts with it.
std::optional<std::string_view> AfterPrefix(std::optional<std::string_view> line, std::string_view prefix) {
  if (!line || !line->starts_with(prefix)) return std::nullopt;
  return line->substr(prefix.size());
}

// The whole text must be one number that fits 64 bits. from_chars reports an empty or overflowing
// input as an error and takes no sign or leading space for an unsigned value; for "12a" it stops
// at the "a", which the end test then refuses.
std::optional<std::uint64_t> ParseDecimal(std::string_view digits) {
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const std::from_chars_result parsed = std::from_chars(digits.data(), end, value);
  if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::string FormatChecksumFile(const BackupChecksum& checksum, std::string_view backupFileName) {
  std::string text = DigestHex(checksum.Digest);
  text += kNameSeparator;
  text += backupFileName;
  text += '\n';
  text += kSizePrefix;
  text += std::to_string(checksum.Size);
  text += '\n';
  text += kTimePrefix;
  text += checksum.Time;
  text += '\n';
  return text;
}

std::optional<BackupChecksum> ParseChecksumFile(std::string_view text) {
  const std::optional<std::string_view> digestLine = TakeLine(text);
  // Strictly longer than digest and separator, 66 characters, so that some file name follows; the
  // name itself is not compared with anything. The length test also has to come first, as substr
  // throws when it starts past the end.
  if (!digestLine || digestLine->size() <= kHexDigits + kNameSeparator.size() ||
      digestLine->substr(kHexDigits, kNameSeparator.size()) != kNameSeparator) {
    return std::nullopt;
  }
  const std::optional<Sha256Digest> digest = ParseDigestHex(digestLine->substr(0, kHexDigits));
  const std::optional<std::string_view> sizeText = AfterPrefix(TakeLine(text), kSizePrefix);
  const std::optional<std::uint64_t> size = sizeText ? ParseDecimal(*sizeText) : std::nullopt;
  const std::optional<std::string_view> time = AfterPrefix(TakeLine(text), kTimePrefix);
  // Text left behind the time line refuses the file as well. The time need only be non-empty, as
  // its form is not checked.
  if (!digest || !size || !time || time->empty() || !text.empty()) return std::nullopt;
  return BackupChecksum{*digest, *size, std::string(*time)};
}

std::string UtcTimeText(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor rounds toward the past even before 1970, where a plain cast would round toward zero, so
  // the time within the day is never negative.
  const sys_seconds seconds = floor<std::chrono::seconds>(time);
  const sys_days day = floor<days>(seconds);
  const year_month_day date(day);
  const hh_mm_ss clock(seconds - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

}  // namespace ldporter
