#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ics307 {

// What a port can tell about the chip behind it after a transfer. Only the
// built-in emulated chip can be read back; a chip on real lines says nothing.
struct ChipReadback {
  struct Fault {
    std::string kind;    // "setup", "hold", "bit count"
    std::string detail;  // "RTS rose 0 ns after TXD changed"
  };

  std::optional<std::uint32_t> latchedWord;  // empty before the first latch
  std::optional<double> clk2KHz;             // what CLK2 now delivers
  std::optional<long long> clk2TenthsKHz;    // the same cut to 0.1 kHz, exact
  std::vector<Fault> faults;                 // protocol faults seen on the lines
};

// Empty for a port that cannot be read back.
using ChipReader = std::function<ChipReadback()>;

}  // namespace ics307
