/*
 * Reads an entry number out of a file name by cutting off the extension and requiring the rest to
 * be one decimal number.
 */
#include "archive/import_file_name.h"

#include <algorithm>

#include "common/decimal.h"

namespace ldporter {

std::wstring_view BaseName(std::wstring_view fileName) { return fileName.substr(0, fileName.rfind(L'.')); }

std::optional<std::int64_t> ImportEntryNumber(std::wstring_view fileName) {
  if (fileName.starts_with(L'.')) return std::nullopt;
  const std::wstring_view base = BaseName(fileName);
  const DecimalPrefix number = ReadDecimalPrefix(base);
  if (number.DigitCount == 0) return std::nullopt;
  // White space alone may follow the digits: 12.5.data leaves .5 after 12 and is refused.
  if (!std::all_of(base.begin() + static_cast<std::ptrdiff_t>(number.End), base.end(), IsAsciiWhiteSpace)) {
    return std::nullopt;
  }
  return number.Value;
}

}  // namespace ldporter
