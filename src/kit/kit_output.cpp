#include "kit/kit_output.h"

#include <algorithm>
#include <nlohmann/json.hpp>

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
  buffer_ += text;
  buffer_ += L'\n';
  FlushWhenFull();
}

void KitOutput::Ascii(std::string_view text) const {
  const std::size_t at = buffer_.size();
  buffer_.resize(at + text.size());
  std::copy(text.begin(), text.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
  FlushWhenFull();
}

void KitOutput::Problem(std::wstring_view text) const {
  Flush();
  platform::ErrorWrite(text);
  platform::ErrorWrite(L"\n");
}

void KitOutput::Json(const nlohmann::json& document) const { JsonWriter(*this).Value(document); }

void KitOutput::Progress(std::wstring_view what, std::uint64_t done, std::uint64_t total) {
  if (!showsProgress_) return;
  const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  const std::wstring line = std::wstring(what) + L" " + std::to_wstring(percent) + L"%";
  shownLength_ = DisplayWidth(line);
  Flush();
  platform::ErrorWrite(L"\r" + line);
}

// Blanks, not an escape sequence: older Windows consoles show those as they are.
void KitOutput::EndProgress() {
  if (!showsProgress_ || shownPercent_ < 0) return;
  shownPercent_ = -1;
  Flush();
  platform::ErrorWrite(L"\r" + std::wstring(shownLength_, L' ') + L"\r");
}

}  // namespace ldporter::kit
