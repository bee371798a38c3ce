#include "rigctl/RigctlReply.h"

#include <charconv>

namespace ics307 {

std::string ExtendedHeader(char separator, std::string_view hamlibName,
                           std::string_view vfoLabel, std::span<const std::string_view> words) {
  std::string header(hamlibName);
  header += ':';
  if (!vfoLabel.empty()) {
    header += ' ';
    header += vfoLabel;
  }
  for (std::string_view word : words) {
    header += ' ';
    header += word;
  }
  header += separator;
  return header;
}

void RigctlReply::Value(std::string_view label, std::string_view value) {
  if (extended()) {
    out_ += label;
    out_ += ": ";
  }
  out_ += value;
  out_ += extended() ? separator_ : '\n';
}

void RigctlReply::Value(std::string_view label, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Value(label, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void RigctlReply::ValueLine(std::string_view label, std::string_view value) {
  if (extended()) {
    out_ += label;
    out_ += ": ";
  }
  out_ += value;
  out_ += '\n';
}

void RigctlReply::Text(std::string_view lines) { out_ += lines; }

void RigctlReply::End(RigStatus status, bool answersValues) {
  if (!extended() && status == RigStatus::Ok && answersValues) return;
  out_ += StatusReply(status);
}

}  // namespace ics307
