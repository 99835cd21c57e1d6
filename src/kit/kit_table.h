// Rows of text in aligned columns, for the listings of ldkit's commands. Each row is
// written as it comes, so the columns' widths are given before the first: the widest
// cell each column can have (its largest number, its longest word).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ldporter::kit {

class KitOutput;

// Columns the text takes on a terminal: two for each wide character of Chinese.
std::size_t DisplayWidth(std::wstring_view text);

// The width of `number` in decimal digits.
std::size_t DigitCount(std::uint64_t number);

// The width of the widest of `words`.
std::size_t WidestOf(std::initializer_list<std::wstring_view> words);

// A cell: text, or a number written in decimal.
class TableCell {
 public:
  TableCell(std::wstring_view text) : text_(text) {}                     // NOLINT(google-explicit-constructor)
  TableCell(const std::wstring& text) : text_(text) {}                   // NOLINT(google-explicit-constructor)
  TableCell(const wchar_t* text) : text_(text) {}                        // NOLINT(google-explicit-constructor)
  TableCell(std::uint64_t number) : number_(number), isNumber_(true) {}  // NOLINT(google-explicit-constructor)

  void AppendTo(std::wstring& line) const;
  std::size_t Width() const;

 private:
  std::wstring_view text_;
  std::uint64_t number_ = 0;
  bool isNumber_ = false;
};

class TextTable {
 public:
  struct Column {
    std::wstring Heading;
    std::size_t CellWidth;  // of the widest cell below the heading
  };

  // Writes the headings. Each column is as wide as its heading or its widest cell; the
  // first is aligned left, the others right.
  TextTable(const KitOutput& out, std::vector<Column> columns);

  // One cell for each column, none wider than the column's CellWidth.
  void Row(std::span<const TableCell> cells);
  void Row(std::initializer_list<TableCell> cells) { Row(std::span<const TableCell>(cells.begin(), cells.size())); }

 private:
  void Append(std::size_t column, const TableCell& cell);

  const KitOutput& out_;
  std::vector<std::size_t> widths_;
  std::wstring line_;  // the row being made, kept for the next one's characters
};

// Widens each column to its cell in `cells`: for a table whose widths come from rows kept
// in another form, measured before the first is written.
void WidenColumns(std::vector<TextTable::Column>& columns, std::span<const TableCell> cells);
inline void WidenColumns(std::vector<TextTable::Column>& columns, std::initializer_list<TableCell> cells) {
  WidenColumns(columns, std::span<const TableCell>(cells.begin(), cells.size()));
}

}  // namespace ldporter::kit
