#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ics307 {

// The multiplier of the dial mapping, CLK2 = multiplier x (dial + offset):
// P/Q with P and Q whole numbers from 1 to 1000, in lowest terms, and a sign
// (negative inverts: CLK2 falls as the dial rises). A divide-by-4 counter
// after the chip wants 4, a multiplier chain 1/3, an inverted VFO -1.
class Multiplier {
 public:
  static constexpr int kLimit = 1000;  // P and Q as written lie in 1..kLimit

  constexpr Multiplier() = default;  // 1

  // P/Q reduced; empty unless |p| and q lie in 1..kLimit.
  static std::optional<Multiplier> Of(int p, int q);

  // Reads "[-]P" or "[-]P/Q": decimal digits only, a minus sign on P alone,
  // no blank; "4/1" and "2/4" are taken and reduced. Otherwise an English
  // message that names the text and the form; a decimal such as "0.25" is
  // told the fraction to write instead ("1/4") when there is one within the
  // limits. Safe for any input, however long or strange.
  static std::variant<Multiplier, std::string> Parse(std::string_view text);
  // The fraction a decimal multiplier means, as it is to be written ("0.25"
  // gives "1/4", "-2.5" gives "-5/2"); empty for any other text or when the
  // fraction passes the limits. The hint of Parse's message, for a message
  // in another language.
  static std::optional<std::string> FractionFor(std::string_view decimal);

  int p() const { return p_; }  // signed numerator
  int q() const { return q_; }  // positive denominator
  bool inverts() const { return p_ < 0; }

  // "4/1", "-1/1", "1/2": the form the settings file and plan --json keep.
  std::string Text() const;
  // "4", "-1", "1/2": the form a sentence shows.
  std::string ShortText() const;

  friend bool operator==(const Multiplier&, const Multiplier&) = default;

 private:
  constexpr Multiplier(int p, int q) : p_(p), q_(q) {}

  int p_ = 1;
  int q_ = 1;
};

// How a multiplier is written, for messages: "[-]P or [-]P/Q, P and Q whole
// numbers from 1 to 1000".
std::string MultiplierFormText();

}  // namespace ics307
