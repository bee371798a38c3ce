#pragma once

namespace ics307 {

// The chip setting for one request: what the divider search found and what
// the transfer packs into the programming word.
struct DividerSetting {
  int DividerCode = 0;   // S2 S1 S0: 0 selects output divider 10, 4 selects 5
  int Vdw = 0;           // VCO divider word, 10..511 (9-bit field V8..V0)
  int Rdw = 0;           // reference divider word, 2..60 (7-bit field, top bit clear)
  double VcoKHz = 0.0;   // VCO frequency of the chosen words
  double OutputKHz = 0.0;  // CLK2 frequency, cut down to a multiple of 0.1 kHz

  friend bool operator==(const DividerSetting&, const DividerSetting&) = default;
};

}  // namespace ics307
