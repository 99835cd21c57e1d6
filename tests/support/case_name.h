// Rows of table-driven tests: each has a name, which names its test case and is what
// test listings print for it.
#pragma once

#include <ostream>
#include <string>

namespace ldporter::testing {

// Derive a row type from NamedCase<Row> (the row type itself).
template <class Row>
struct NamedCase {
  const char* Name;
  friend void PrintTo(const Row& row, std::ostream* out) { *out << row.Name; }
};

struct CaseName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& row) const {
    return row.param.Name;
  }
};

}  // namespace ldporter::testing
