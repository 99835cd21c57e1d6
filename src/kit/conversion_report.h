// What ldkit png and ldkit dds tell of each file they convert: a line as each file is
// done, or one JSON document at the end, and the exit status (a refused file gives 1; one
// that could not be read or written, or memory, 2). The document names its
// counts before its files, so it keeps, until the end, a few fields of each file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "front/conversion.h"
#include "kit/kit_command.h"

namespace ldporter::kit {

class ConversionReport {
 public:
  ConversionReport(KitContext& context, bool json) : context_(context), json_(json) {}

  void Add(Conversion conversion);

  // A path that names nothing to convert.
  void Missing(const std::wstring& path);
  // A pattern with wildcards that names no file.
  void Unmatched(const std::wstring& pattern);

  // The JSON document, or a line of the counts.
  void Finish();

 private:
  KitContext& context_;
  bool json_;
  std::vector<Conversion> files_;  // for JSON, without their lines
  std::size_t counts_[4] = {};     // by ConversionOutcome
};

}  // namespace ldporter::kit
