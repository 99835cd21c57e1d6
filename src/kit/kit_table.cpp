#include "kit/kit_table.h"

#include <algorithm>

#include "kit/kit_output.h"

namespace ldporter::kit {

std::size_t DisplayWidth(std::wstring_view text) {
  std::size_t width = 0;
  for (const wchar_t c : text) width += c < 0x1100 ? 1 : 2;
  return width;
}

TextTable::TextTable(std::vector<std::wstring> headings) { rows_.push_back(std::move(headings)); }

void TextTable::Add(std::vector<std::wstring> row) { rows_.push_back(std::move(row)); }

void TextTable::Print(const KitOutput& out) const {
  std::vector<std::size_t> widths;
  for (const std::vector<std::wstring>& row : rows_) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], DisplayWidth(row[column]));
    }
  }
  for (const std::vector<std::wstring>& row : rows_) {
    std::wstring line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      const std::wstring padding(widths[column] - DisplayWidth(row[column]), L' ');
      if (column > 0) line += L"  ";
      line += column == 0 ? row[column] + padding : padding + row[column];
    }
    out.Line(line);
  }
}

}  // namespace ldporter::kit
