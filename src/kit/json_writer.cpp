#include "kit/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "kit/kit_output.h"

namespace ldporter::kit {
namespace {

constexpr int kIndentStep = 2;
constexpr std::string_view kSpaces = "                                ";

// Characters that nlohmann::json writes as they are when it escapes every non-ASCII one.
bool WrittenAsIs(char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// nlohmann::json's own form of a value: no indentation, every non-ASCII character
// escaped, and U+FFFD for what is not valid UTF-8.
std::string Dumped(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void JsonWriter::Indent() {
  std::size_t spaces = emptyLevels_.size() * kIndentStep;
  while (spaces > 0) {
    const std::size_t piece = std::min(spaces, kSpaces.size());
    out_.Ascii(kSpaces.substr(0, piece));
    spaces -= piece;
  }
}

void JsonWriter::BeforeValue() {
  if (keyWritten_) {
    keyWritten_ = false;
    return;
  }
  if (emptyLevels_.empty()) return;  // the document itself
  out_.Ascii(emptyLevels_.back() ? "\n" : ",\n");
  emptyLevels_.back() = false;
  Indent();
}

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  Quoted(key);
  out_.Ascii(": ");
  keyWritten_ = true;
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  out_.Ascii(std::string_view(&bracket, 1));
  emptyLevels_.push_back(true);
}

void JsonWriter::Close(char bracket) {
  const bool empty = emptyLevels_.back();
  emptyLevels_.pop_back();
  if (!empty) {
    out_.Ascii("\n");
    Indent();
  }
  out_.Ascii(std::string_view(&bracket, 1));
  if (emptyLevels_.empty()) out_.Line({});
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Null() {
  BeforeValue();
  out_.Ascii("null");
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_.Ascii(value ? "true" : "false");
}

void JsonWriter::Number(std::uint64_t value) {
  BeforeValue();
  std::array<char, 20> digits{};
  const std::to_chars_result end = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out_.Ascii(std::string_view(digits.data(), static_cast<std::size_t>(end.ptr - digits.data())));
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  Quoted(utf8);
}

void JsonWriter::Quoted(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(), WrittenAsIs)) {
    out_.Ascii("\"");
    out_.Ascii(utf8);
    out_.Ascii("\"");
    return;
  }
  out_.Ascii(Dumped(nlohmann::json(std::string(utf8)), -1));
}

void JsonWriter::Value(const nlohmann::json& value) {
  BeforeValue();
  // dump(2) indents a value inside a document by its depth; alone it starts at none. No
  // line break is inside a string, where it is escaped.
  const std::string dumped = Dumped(value, kIndentStep);
  std::size_t from = 0;
  for (std::size_t lineBreak = dumped.find('\n'); lineBreak != std::string::npos; lineBreak = dumped.find('\n', from)) {
    out_.Ascii(std::string_view(dumped).substr(from, lineBreak + 1 - from));
    Indent();
    from = lineBreak + 1;
  }
  out_.Ascii(std::string_view(dumped).substr(from));
  if (emptyLevels_.empty()) out_.Line({});
}

}  // namespace ldporter::kit
