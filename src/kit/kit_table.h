// Rows of text in aligned columns, for the listings of ldkit's commands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ldporter::kit {

class KitOutput;

// Columns the text takes on a terminal: two for each wide character of Chinese.
std::size_t DisplayWidth(std::wstring_view text);

class TextTable {
 public:
  explicit TextTable(std::vector<std::wstring> headings);

  void Add(std::vector<std::wstring> row);

  // The headings, then the rows, each column as wide as its widest cell; the first column
  // is aligned left, the others right.
  void Print(const KitOutput& out) const;

 private:
  std::vector<std::vector<std::wstring>> rows_;
};

}  // namespace ldporter::kit
