// Where ldkit writes: lines of text or one JSON document on standard output, problems on
// standard error, and progress on standard error when it is a terminal. Everything goes
// through the console of the platform layer, so no text is lost on any code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ldporter::kit {

class KitOutput {
 public:
  KitOutput();

  void Line(std::wstring_view text) const;
  void Problem(std::wstring_view text) const;

  // `document` as ASCII (every other character escaped), so that it reaches a reader as
  // valid JSON whatever the console's code page.
  void Json(const nlohmann::json& document) const;

  // "<what> <percent>%" redrawn in place on a terminal; nothing otherwise. EndProgress
  // clears the line.
  void Progress(std::wstring_view what, std::uint64_t done, std::uint64_t total);
  // `line` redrawn in place on a terminal when it differs from the one shown.
  void Progress(std::wstring_view line);
  void EndProgress();

  bool ShowsProgress() const { return showsProgress_; }

 private:
  bool showsProgress_;
  std::wstring shownLine_;  // empty: none is shown
};

}  // namespace ldporter::kit
