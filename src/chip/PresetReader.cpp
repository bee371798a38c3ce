#include "chip/PresetReader.h"

#include <cstddef>

#include "chip/RequestRange.h"

namespace ics307 {
namespace {

// The slider's value is a 16-bit signed number.
constexpr long long kMin16Bit = -32768;
constexpr long long kMax16Bit = 32767;
// Any magnitude above this is beyond 16 bits whatever the fraction; capping
// the accumulator here keeps it far from overflow for any number of digits.
constexpr long long kMagnitudeCap = 1'000'000;

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the text, skipping blanks, tabs and line feeds wherever they stand.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) { SkipBlanks(); }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return text_[pos_]; }
  void Next() {
    ++pos_;
    SkipBlanks();
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && IsSkipped(text_[pos_])) ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

PresetReading ReadPreset(std::string_view text) {
  PresetReading result;
  Cursor in(text);
  if (in.AtEnd()) {
    result.rejection = PresetRejection::Empty;
    return result;
  }

  bool negative = false;
  if (in.Peek() == '+' || in.Peek() == '-') {
    negative = in.Peek() == '-';
    in.Next();
  }

  long long magnitude = 0;  // digits before the point, capped at kMagnitudeCap
  bool anyDigit = false;
  while (!in.AtEnd() && IsDigit(in.Peek())) {
    anyDigit = true;
    if (magnitude < kMagnitudeCap) magnitude = magnitude * 10 + (in.Peek() - '0');
    in.Next();
  }

  // Of the fraction only the first digit and whether anything non-zero
  // follows it matter for rounding halves to even.
  int firstFractionDigit = 0;
  bool restNonZero = false;
  if (!in.AtEnd() && in.Peek() == '.') {
    in.Next();
    bool first = true;
    while (!in.AtEnd() && IsDigit(in.Peek())) {
      anyDigit = true;
      const int digit = in.Peek() - '0';
      if (first) {
        firstFractionDigit = digit;
        first = false;
      } else if (digit != 0) {
        restNonZero = true;
      }
      in.Next();
    }
  }

  if (!anyDigit) {
    result.rejection = PresetRejection::NotANumber;
    return result;
  }

  const bool roundUp = firstFractionDigit > 5 ||
                       (firstFractionDigit == 5 && (restNonZero || magnitude % 2 != 0));
  if (roundUp && magnitude < kMagnitudeCap) ++magnitude;
  const long long value = negative ? -magnitude : magnitude;

  if (value < kMin16Bit || value > kMax16Bit) {
    result.rejection = PresetRejection::Beyond16Bit;
    return result;
  }
  // Within 16 bits, so it fits an int.
  const KHz khz(static_cast<int>(value));
  if (!IsValidRequest(khz)) {
    result.rejection = PresetRejection::OutOfRange;
    result.outOfRangeValue = khz;
    return result;
  }
  result.request = khz;
  return result;
}

}  // namespace ics307
