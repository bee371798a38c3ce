/*
 * Brute-force reference searches that the tests compare the closed-form searches against. Each
 * walks every candidate and keeps the first one that is strictly closer. WalkFine and the tests
 * share FineErrorKHz, so both judge the error with the same double expression.
 */
#include "ExhaustiveSearch.h"

#include <cmath>

#include "chip/Ics307.h"

namespace ics307::reference {

DividerSetting WalkDefault(int request, double referenceKHz) {
  const int code = request > 15000 ? 4 : 0;
  // factor is twice the output divider, so target is the VCO frequency the request needs: 2000 kHz
  // on code 0 asks for 40000 kHz.
  const int factor = chip::OutputDividerForCode(code) * 2;
  const double target = static_cast<double>(request * factor);

  double best = 10000.0;
  int bestRdw = 2;
  int bestVdw = 10;
  for (int rdw = 2; rdw <= 60; ++rdw) {
    for (int vdw = 10; vdw <= 511; ++vdw) {
      const double err = std::fabs(chip::VcoKHz(referenceKHz, vdw, rdw) - target);
      if (err < best) {
        best = err;
        bestRdw = rdw;
        bestVdw = vdw;
      }
    }
  }

  DividerSetting s;
  s.DividerCode = code;
  s.Vdw = bestVdw;
  s.Rdw = bestRdw;
  s.VcoKHz = chip::VcoKHz(referenceKHz, bestVdw, bestRdw);
  // The cut runs in three separate steps, and 2032.258 x 10 floors to 20322, so the output is
  // 2032.2 kHz, never 2032.3.
  const double x = s.VcoKHz / factor;
  const double y = x * 10.0;
  const double z = std::floor(y);
  s.OutputKHz = z / 10.0;
  return s;
}

double FineErrorKHz(const DividerSetting& s, int requestHz, double referenceKHz) {
  // The error is the distance in kHz between the achieved CLK2 and the request, which arrives in
  // Hz.
  return std::fabs(chip::Clk2KHz(referenceKHz, s.Vdw, s.Rdw, s.DividerCode) - requestHz / 1000.0);
}

DividerSetting WalkFine(int requestHz, double referenceKHz) {
  DividerSetting best;
  double bestErr = INFINITY;
  for (int rdw = chip::kMinRdw; rdw <= chip::kMaxRdw; ++rdw) {
    // A reference divider whose phase-detector input is out of range is skipped before any VCO is
    // computed for it.
    if (!chip::PhaseDetectorInRange(referenceKHz, rdw)) continue;
    for (int vdw = chip::kMaxVdw; vdw >= chip::kMinVdw; --vdw) {
      const double vco = chip::VcoKHz(referenceKHz, vdw, rdw);
      if (!chip::VcoInRange(vco)) continue;
      for (int code = 0; code < 8; ++code) {
        const DividerSetting s{code, vdw, rdw, vco, 0.0};
        const double err = FineErrorKHz(s, requestHz, referenceKHz);
        if (err < bestErr) {
          bestErr = err;
          best = s;
        }
      }
    }
  }
  return best;
}

}  // namespace ics307::reference
