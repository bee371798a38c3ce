#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>

// Whole hertz and whole kilohertz as types of their own. The programs take
// requests in kHz (the slider, the presets, `set 3500`) and in Hz (a radio
// program's `F 7074000`, fine tuning), and a bare int of one read as the
// other is off by a factor of a thousand; with these types that mistake
// does not compile. Neither converts to the other or from a number by
// itself: KHz::hz() and RoundedToKHz are the ways between them, and count()
// the way out to a number, where a text or a toolkit wants one. Both are
// exact integers: nothing here rounds but RoundedToKHz, which says how.
namespace ics307 {

class Hz {
 public:
  constexpr Hz() = default;
  constexpr explicit Hz(std::int64_t count) : count_(count) {}
  constexpr std::int64_t count() const { return count_; }

  friend constexpr auto operator<=>(Hz, Hz) = default;
  friend constexpr Hz operator+(Hz a, Hz b) { return Hz(a.count_ + b.count_); }
  friend constexpr Hz operator-(Hz a, Hz b) { return Hz(a.count_ - b.count_); }

 private:
  std::int64_t count_ = 0;
};

class KHz {
 public:
  constexpr KHz() = default;
  constexpr explicit KHz(int count) : count_(count) {}
  constexpr int count() const { return count_; }
  // Exact: 1 kHz is 1000 Hz.
  constexpr Hz hz() const { return Hz(std::int64_t{count_} * kHzPerKHz); }

  friend constexpr auto operator<=>(KHz, KHz) = default;

  static constexpr int kHzPerKHz = 1000;

 private:
  int count_ = 0;
};

// The nearest whole kHz, halves to the even neighbour (7074500 Hz gives
// 7074 kHz, 7075500 Hz gives 7076 kHz), as the presets and the radio
// programs' sets are rounded. For values far beyond any int of kHz the
// caller checks the range first.
constexpr KHz RoundedToKHz(Hz hz) {
  const std::int64_t n = hz.count();
  std::int64_t whole = n / KHz::kHzPerKHz;
  std::int64_t rest = n % KHz::kHzPerKHz;
  if (rest < 0) {  // floor for negative values
    rest += KHz::kHzPerKHz;
    whole -= 1;
  }
  const bool up = rest > KHz::kHzPerKHz / 2 || (rest == KHz::kHzPerKHz / 2 && whole % 2 != 0);
  return KHz(static_cast<int>(whole + (up ? 1 : 0)));
}

// A test's failure message shows "7074000 Hz" and "7074 kHz" (GoogleTest
// finds these by their argument's namespace).
void PrintTo(Hz hz, std::ostream* out);
void PrintTo(KHz khz, std::ostream* out);

}  // namespace ics307
