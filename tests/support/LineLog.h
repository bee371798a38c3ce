#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/Ics307Emulator.h"
#include "link/LineCall.h"

namespace ics307 {

// The line settings recorded by the modem-line interposer, in order.
class LineLog {
 public:
  struct Event {
    std::int64_t ns = 0;  // CLOCK_MONOTONIC
    LineOp line = LineOp::TXD;
    int level = 0;
  };

  // Empty when the file does not exist; a malformed line is kept out and counted.
  static LineLog Read(const std::string& path);

  const std::vector<Event>& events() const { return events_; }
  int malformedLines() const { return malformed_; }

  // Feeds the settings to the chip emulator with the recorded gaps between
  // them, so its setup and hold checks judge the real timing.
  void ReplayInto(Ics307Emulator& chip) const;
  // The same, returning the word of every latch in order.
  std::vector<std::uint32_t> ReplayLatches(Ics307Emulator& chip) const;

  // The words a fresh chip latches from these settings, in order, and
  // whether it saw a protocol fault.
  struct Latches {
    std::vector<std::uint32_t> words;
    bool faulty = false;
  };
  Latches ReplayIntoFreshChip() const;

  // Shortest time from the last setting of TXD (changed or not) to the next
  // rise of RTS while DTR is low, ns; -1 when there was no such rise.
  std::int64_t ShortestSetupNs() const;

 private:
  std::vector<Event> events_;
  int malformed_ = 0;
};

}  // namespace ics307
