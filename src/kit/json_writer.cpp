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

// What the writer holds before it hands it to the output, so that the output is not called
// for each piece.
constexpr std::size_t kPendingCharacters = std::size_t{16} << 10;

}  // namespace

JsonWriter::~JsonWriter() { HandOver(); }

void JsonWriter::HandOver() {
  out_.Ascii(pending_);
  pending_.clear();
}

void JsonWriter::Put(std::string_view piece) {
  pending_ += piece;
  if (pending_.size() >= kPendingCharacters) HandOver();
}

void JsonWriter::Indent() {
  std::size_t spaces = emptyLevels_.size() * kIndentStep;
  while (spaces > 0) {
    const std::size_t piece = std::min(spaces, kSpaces.size());
    Put(kSpaces.substr(0, piece));
    spaces -= piece;
  }
}

void JsonWriter::BeforeValue() {
  if (keyWritten_) {
    keyWritten_ = false;
    return;
  }
  if (emptyLevels_.empty()) return;  // the document itself
  Put(emptyLevels_.back() ? "\n" : ",\n");
  emptyLevels_.back() = false;
  Indent();
}

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  Quoted(key);
  Put(": ");
  keyWritten_ = true;
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  Put(std::string_view(&bracket, 1));
  emptyLevels_.push_back(true);
}

void JsonWriter::Close(char bracket) {
  const bool empty = emptyLevels_.back();
  emptyLevels_.pop_back();
  if (!empty) {
    Put("\n");
    Indent();
  }
  Put(std::string_view(&bracket, 1));
  if (emptyLevels_.empty()) EndDocument();
}

void JsonWriter::EndDocument() {
  HandOver();
  out_.Line({});
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Null() {
  BeforeValue();
  Put("null");
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  Put(value ? "true" : "false");
}

void JsonWriter::Number(std::uint64_t value) {
  BeforeValue();
  std::array<char, 20> digits{};
  const std::to_chars_result end = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  Put(std::string_view(digits.data(), static_cast<std::size_t>(end.ptr - digits.data())));
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  Quoted(utf8);
}

void JsonWriter::Quoted(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(), WrittenAsIs)) {
    Put("\"");
    Put(utf8);
    Put("\"");
    return;
  }
  Put(Dumped(nlohmann::json(std::string(utf8)), -1));
}

void JsonWriter::Value(const nlohmann::json& value) {
  BeforeValue();
  // dump(2) indents a value inside a document by its depth; alone it starts at none. No
  // line break is inside a string, where it is escaped.
  const std::string dumped = Dumped(value, kIndentStep);
  std::size_t from = 0;
  for (std::size_t lineBreak = dumped.find('\n'); lineBreak != std::string::npos; lineBreak = dumped.find('\n', from)) {
    Put(std::string_view(dumped).substr(from, lineBreak + 1 - from));
    Indent();
    from = lineBreak + 1;
  }
  Put(std::string_view(dumped).substr(from));
  if (emptyLevels_.empty()) EndDocument();
}

}  // namespace ldporter::kit
