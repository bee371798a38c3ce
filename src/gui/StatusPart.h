#pragma once

#include <string>

namespace ics307 {

// One thing the status line tells (the port's state, or a notice) in two
// lengths, UTF-8: `line`, a few German words that fit the band under the
// controls, and `full`, with the whole port name and the system's own words,
// for the tooltip and the status file.
struct StatusPart {
  std::string line;
  std::string full;

  // A text short enough to stand in the band as it is.
  static StatusPart Same(const std::string& text) { return {text, text}; }
  bool isEmpty() const { return full.empty(); }
};

}  // namespace ics307
