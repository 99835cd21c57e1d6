// A member of a JSON document that may have no value: the value, or null.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace ldporter::kit {

template <class T>
nlohmann::json JsonOrNull(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json();
}

// A member of a value that may be missing: `JsonOrNull(checksum, &BackupChecksum::Size)`.
template <class T, class Member>
nlohmann::json JsonOrNull(const std::optional<T>& value, Member T::*member) {
  return value ? nlohmann::json((*value).*member) : nlohmann::json();
}

// A stable name that may be missing (a reason where there is none).
inline nlohmann::json JsonOrNull(const char* key) { return key ? nlohmann::json(key) : nlohmann::json(); }

}  // namespace ldporter::kit
