#include "kit/kit_output.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "kit/control_characters.h"
#include "kit/json_writer.h"
#include "kit/kit_table.h"
#include "platform/platform.h"

namespace ldporter::kit {

namespace {

// Characters of standard output held before they are written: enough that the writes cost
// nothing next to making the lines.
constexpr std::size_t kBufferedCharacters = std::size_t{64} << 10;

}  // namespace

KitOutput::KitOutput() : showsProgress_(platform::ErrorIsTerminal()) { buffer_.reserve(kBufferedCharacters); }

KitOutput::~KitOutput() { Flush(); }

void KitOutput::FlushWhenFull() const {
  if (buffer_.size() >= kBufferedCharacters) Flush();
}

void KitOutput::Flush() const {
  if (buffer_.empty()) return;
  platform::ConsoleWriteLines(buffer_);
  buffer_.clear();
}

void KitOutput::Line(std::wstring_view text) const {
  buffer_ += EscapeControlCharacters(text);
  buffer_ += L'\n';
  FlushWhenFull();
}

void KitOutput::Ascii(std::string_view text) const {
  const std::size_t at = buffer_.size();
  buffer_.resize(at + text.size());
  std::copy(text.begin(), text.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
  FlushWhenFull();
}

void KitOutput::Lines(std::wstring_view text) const {
  while (!text.empty()) {
    const std::size_t end = text.find(L'\n');
    Line(text.substr(0, end));
    if (end == std::wstring_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void KitOutput::Problem(std::wstring_view text) const {
  Flush();
  platform::ErrorWrite(EscapeControlCharacters(text));
  platform::ErrorWrite(L"\n");
}

void KitOutput::Json(const nlohmann::json& document) const { JsonWriter(*this).Value(document); }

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
  Flush();
  platform::ErrorWrite(L"\r" + std::wstring(line) + std::wstring(shownWidth > width ? shownWidth - width : 0, L' '));
  shownLine_ = line;
}

// Blanks, not an escape sequence: older Windows consoles show those as they are.
void KitOutput::EndProgress() {
  if (!showsProgress_ || shownLine_.empty()) return;
  Flush();
  platform::ErrorWrite(L"\r" + std::wstring(DisplayWidth(shownLine_), L' ') + L"\r");
  shownLine_.clear();
}

}  // namespace ldporter::kit
