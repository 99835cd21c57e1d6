// One JSON document written as it is made, through KitOutput's buffer, so that a report
// of any length needs no document tree in memory. The bytes are those that
// nlohmann::json's dump(2) with every non-ASCII character escaped writes for the same
// document, which keeps an object's keys sorted: the writer takes them as they come, so
// its callers name them in that order (by byte, "entries" before "entries_in_file").
//
//   JsonWriter json(out);
//   json.BeginObject();
//   json.BeginArray("entries");
//   json.BeginObject(); json.Member("entry", entry.Entry); ... json.EndObject();
//   json.EndArray();
//   json.EndObject();  // the document's last closing brace ends its line
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ldporter::kit {

class KitOutput;

class JsonWriter {
 public:
  explicit JsonWriter(const KitOutput& out) : out_(out) {}
  // Hands what it holds to the output, as the end of the document does.
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // A member that is an object or an array, begun.
  void BeginObject(std::string_view key) {
    Key(key);
    BeginObject();
  }
  void BeginArray(std::string_view key) {
    Key(key);
    BeginArray();
  }

  // The name of the next member of the object under way.
  void Key(std::string_view key);

  void Null();
  void Bool(bool value);
  void Number(std::uint64_t value);
  // UTF-8; what is not valid UTF-8 becomes U+FFFD.
  void String(std::string_view utf8);
  // A small value whole (a texture's shape, a backup's document), as nlohmann::json has it.
  void Value(const nlohmann::json& value);

  // Key, then the value: nothing, a number, a string or a flag.
  void Member(std::string_view key, std::nullptr_t) {
    Key(key);
    Null();
  }
  void Member(std::string_view key, bool value) {
    Key(key);
    Bool(value);
  }
  void Member(std::string_view key, std::uint64_t value) {
    Key(key);
    Number(value);
  }
  void Member(std::string_view key, std::uint32_t value) {
    Key(key);
    Number(value);
  }
  void Member(std::string_view key, std::string_view utf8) {
    Key(key);
    String(utf8);
  }
  // A stable name that may be missing: null then.
  void Member(std::string_view key, const char* utf8) {
    Key(key);
    if (utf8 == nullptr) {
      Null();
    } else {
      String(utf8);
    }
  }
  template <class T>
  void Member(std::string_view key, const std::optional<T>& value) {
    if (value) {
      Member(key, *value);
    } else {
      Member(key, nullptr);
    }
  }

 private:
  // Before each value: the comma and the line break of an element or the member's key.
  void BeforeValue();
  void Put(std::string_view piece);
  void HandOver();
  void EndDocument();
  void Quoted(std::string_view utf8);
  void Open(char bracket);
  void Close(char bracket);
  void Indent();

  const KitOutput& out_;
  std::string pending_;            // characters not yet handed to the output
  std::vector<bool> emptyLevels_;  // per open object or array: nothing in it yet
  bool keyWritten_ = false;        // the value that follows belongs to it
};

}  // namespace ldporter::kit
