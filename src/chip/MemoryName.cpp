#include "chip/MemoryName.h"

#include "text/QuotedText.h"

namespace ics307 {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == '.'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsMemoryName(std::string_view text) {
  if (text.empty() || text.size() > kMaxMemoryNameLength || !IsLetter(text.front())) return false;
  for (char c : text) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

bool StartsLikeMemoryName(std::string_view text) { return !text.empty() && IsLetter(text.front()); }

bool SameMemoryName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string MemoryNameRuleText() {
  return "a memory name has 1 to " + std::to_string(kMaxMemoryNameLength) +
         " characters: ASCII letters, digits, '-', '_' and '.', the first a letter";
}

std::string BadMemoryNameMessage(std::string_view text) {
  return QuotedText(text) + " is no memory name; " + MemoryNameRuleText();
}

}  // namespace ics307
