#include "kit/kit_output.h"

#include <nlohmann/json.hpp>
#include <string>

#include "kit/kit_table.h"
#include "platform/platform.h"

namespace ldporter::kit {

KitOutput::KitOutput() : showsProgress_(platform::ErrorIsTerminal()) {}

void KitOutput::Line(std::wstring_view text) const {
  platform::ConsoleWrite(text);
  platform::ConsoleWrite(L"\n");
}

void KitOutput::Problem(std::wstring_view text) const {
  platform::ErrorWrite(text);
  platform::ErrorWrite(L"\n");
}

void KitOutput::Json(const nlohmann::json& document) const {
  // A name that is not valid Unicode (bytes of another encoding) gets U+FFFD rather than
  // ending the run.
  const std::string ascii = document.dump(2, ' ', true, nlohmann::json::error_handler_t::replace);
  Line(std::wstring(ascii.begin(), ascii.end()));
}

void KitOutput::Progress(std::wstring_view what, std::uint64_t done, std::uint64_t total) {
  if (!showsProgress_) return;
  const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
  Progress(std::wstring(what) + L" " + std::to_wstring(percent) + L"%");
}

void KitOutput::Progress(std::wstring_view line) {
  if (!showsProgress_ || line == shownLine_) return;
  // A shorter line is padded, so that nothing of the longer one before it stays.
  const std::size_t width = DisplayWidth(line);
  const std::size_t shownWidth = DisplayWidth(shownLine_);
  platform::ErrorWrite(L"\r" + std::wstring(line) + std::wstring(shownWidth > width ? shownWidth - width : 0, L' '));
  shownLine_ = line;
}

// Blanks, not an escape sequence: older Windows consoles show those as they are.
void KitOutput::EndProgress() {
  if (!showsProgress_ || shownLine_.empty()) return;
  platform::ErrorWrite(L"\r" + std::wstring(DisplayWidth(shownLine_), L' ') + L"\r");
  shownLine_.clear();
}

}  // namespace ldporter::kit
