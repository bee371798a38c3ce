#pragma once

// Reads the JSON objects ics307 prints with an independent parser (nlohmann's),
// strictly: a field that is missing or of another kind reads as the default,
// an integer field only reads as one when its number is whole.
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ics307 {

using JsonValue = nlohmann::json;

// The object in `text`, or nothing when it is not valid JSON or no object.
inline std::optional<JsonValue> ParseJsonObject(const std::string& text) {
  JsonValue parsed = JsonValue::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

// The field `key` of `object`; null when there is none.
inline JsonValue JsonField(const JsonValue& object, const std::string& key) {
  const auto it = object.find(key);
  return it == object.end() ? JsonValue() : *it;
}

inline double JsonDouble(const JsonValue& value, double otherwise = 0) {
  return value.is_number() ? value.get<double>() : otherwise;
}

inline int JsonInt(const JsonValue& value, int otherwise = 0) {
  if (!value.is_number()) return otherwise;
  const double number = value.get<double>();
  const bool whole = std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
                     number <= std::numeric_limits<int>::max();
  return whole ? static_cast<int>(number) : otherwise;
}

inline bool JsonBool(const JsonValue& value, bool otherwise = false) {
  return value.is_boolean() ? value.get<bool>() : otherwise;
}

inline std::string JsonString(const JsonValue& value) {
  return value.is_string() ? value.get<std::string>() : std::string();
}

// The array's elements; empty when `value` is no array.
inline JsonValue JsonArray(const JsonValue& value) { return value.is_array() ? value : JsonValue::array(); }

}  // namespace ics307
