// Where ldkit writes: lines of text or one JSON document on standard output, problems on
// standard error, and progress on standard error when it is a terminal. Everything goes
// through the console of the platform layer, so no text is lost on any code page.
// Standard output is buffered, a fixed amount at most, so that a report of a million lines
// costs no million writes; it is flushed before anything goes to standard error, so the
// two keep their order on a terminal, and at the end of the run.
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
  ~KitOutput();
  KitOutput(const KitOutput&) = delete;
  KitOutput& operator=(const KitOutput&) = delete;

  // One line of text, and one problem: their control characters (of file names, say)
  // are shown escaped, never sent to the terminal as they are.
  void Line(std::wstring_view text) const;
  // Characters of a line under way, ASCII only (JsonWriter's pieces).
  void Ascii(std::string_view text) const;
  void Problem(std::wstring_view text) const;
  // Text of several lines, each a Line.
  void Lines(std::wstring_view text) const;
  // What is buffered, written now.
  void Flush() const;

  // `document` as ASCII (every other character escaped), so that it reaches a reader as
  // valid JSON whatever the console's code page. A document too large to hold in memory
  // is written with JsonWriter instead.
  void Json(const nlohmann::json& document) const;

  // "<what> <percent>%" redrawn in place on a terminal; nothing otherwise. EndProgress
  // clears the line.
  void Progress(std::wstring_view what, std::uint64_t done, std::uint64_t total);
  // `line` redrawn in place on a terminal when it differs from the one shown.
  void Progress(std::wstring_view line);
  void EndProgress();

  bool ShowsProgress() const { return showsProgress_; }

 private:
  void FlushWhenFull() const;

  mutable std::wstring buffer_;  // of standard output; writing is what this class does
  bool showsProgress_;
  std::wstring shownLine_;  // empty: none is shown
};

}  // namespace ldporter::kit
