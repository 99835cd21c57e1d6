// What the fuzz targets assert: a property that does not hold is a finding, reported and
// ended like a sanitizer's (libFuzzer prints the stack), so that the input is kept.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace ldporter::fuzz {

inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", property);
  std::abort();
}

}  // namespace ldporter::fuzz
