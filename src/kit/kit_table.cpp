/*
 * Measures text and numbers in terminal columns and writes aligned rows from those widths.
 * TextTable fixes its widths when it is made and writes the headings at once, so WidenColumns has
 * to run on the columns before that.
 */
#include "kit/kit_table.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "kit/kit_output.h"

namespace ldporter::kit {

std::size_t DisplayWidth(std::wstring_view text) {
  std::size_t width = 0;
  // For example, "entry" takes 5 columns and "条目" takes 4.
  for (const wchar_t c : text) width += c < 0x1100 ? 1 : 2;
  return width;
}

std::size_t DigitCount(std::uint64_t number) {
  // Starts at one, so that 0 has one digit; 42 is divided once and gives 2.
  std::size_t digits = 1;
  for (; number >= 10; number /= 10) ++digits;
  return digits;
}

std::size_t WidestOf(std::initializer_list<std::wstring_view> words) {
  std::size_t widest = 0;
  for (const std::wstring_view word : words) widest = std::max(widest, DisplayWidth(word));
  return widest;
}

void TableCell::AppendTo(std::wstring& line) const {
  if (!isNumber_) {
    line += text_;
    return;
  }
  // The largest 64-bit number has 20 digits, so to_chars cannot run out of room.
  std::array<char, 20> digits{};
  const std::to_chars_result end = std::to_chars(digits.data(), digits.data() + digits.size(), number_);
  line.append(digits.data(), end.ptr);
}

std::size_t TableCell::Width() const { return isNumber_ ? DigitCount(number_) : DisplayWidth(text_); }

TextTable::TextTable(const KitOutput& out, std::vector<Column> columns) : out_(out) {
  for (const Column& column : columns) widths_.push_back(std::max(DisplayWidth(column.Heading), column.CellWidth));
  // Append reads widths_, so every width must be there before the first heading.
  for (std::size_t column = 0; column < columns.size(); ++column) Append(column, TableCell(columns[column].Heading));
  out_.Line(line_);
}

void TextTable::Row(std::span<const TableCell> cells) {
  line_.clear();
  std::size_t column = 0;
  for (const TableCell& cell : cells) Append(column++, cell);
  out_.Line(line_);
}

void WidenColumns(std::vector<TextTable::Column>& columns, std::span<const TableCell> cells) {
  std::size_t column = 0;
  for (const TableCell& cell : cells) {
    columns[column].CellWidth = std::max(columns[column].CellWidth, cell.Width());
    ++column;
  }
}

void TextTable::Append(std::size_t column, const TableCell& cell) {
  // The min keeps the unsigned difference from wrapping: a cell wider than its column gets no
  // padding. In a later column 6 wide, 42 gets 2 + 4 blanks before it.
  const std::size_t padding = widths_[column] - std::min(widths_[column], cell.Width());
  if (column > 0) line_.append(2 + padding, L' ');
  cell.AppendTo(line_);
  if (column == 0) line_.append(padding, L' ');
}

}  // namespace ldporter::kit
