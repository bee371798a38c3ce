#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "chip/Frequency.h"

namespace ics307 {

// The offset of the dial mapping, CLK2 = multiplier x (dial + offset): a
// 9 MHz intermediate frequency (+9000 for a local oscillator above the
// dial, -9000 below), or the 12 kHz of offset tuning. Written in kHz from
// -30000 to 30000 with at most three decimals, so it is a whole number of
// Hz and held exactly as one.
class Offset {
 public:
  static constexpr int kLimitKHz = 30000;

  constexpr Offset() = default;  // 0

  // Empty outside -30000..30000 kHz.
  static std::optional<Offset> Of(Hz hz);

  // Reads "[-]KHZ[.DDD]": decimal digits, a "." and one to three decimals
  // if wanted, a minus sign in front for a negative offset; no plus sign,
  // blank, exponent or unit. Otherwise an English message that names the
  // text and the form. Safe for any input, however long or strange.
  static std::variant<Offset, std::string> Parse(std::string_view text);

  Hz hz() const { return hz_; }

  // kHz with the decimals needed and no more: "9000", "-12", "0.5", "-0.125".
  std::string Text() const;

  friend bool operator==(const Offset&, const Offset&) = default;

 private:
  constexpr explicit Offset(Hz hz) : hz_(hz) {}

  Hz hz_;
};

// How an offset is written, for messages: "[-]KHZ[.DDD], kHz from -30000 to
// 30000 with up to three decimals".
std::string OffsetFormText();

}  // namespace ics307
