#include "chip/FindDividers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>

#include "chip/Ics307.h"

#if defined(__FAST_MATH__)
#error "The divider search needs exact IEEE arithmetic; do not build with -ffast-math"
#endif

namespace ics307 {
namespace {

// The search covers a narrower grid than the chip's fields allow.
constexpr int kMinRdw = 2;
constexpr int kMaxRdw = 60;
constexpr int kMinVdw = 10;
constexpr int kMaxVdw = 511;
// A candidate must beat this error (kHz) to be taken at all.
constexpr double kInitialErrorBoundKHz = 10000.0;
constexpr int kHzPerKHz = 1000;

// Output divider select codes the search uses: divider 10 up to the
// threshold, divider 5 above it.
constexpr int kLowBandCode = 0;
constexpr int kHighBandCode = 4;

struct DividerChoice {
  int code;
  int factor;  // CLK2 to VCO: output divider x 2, as CLK2 = CLK1 / 2
};

DividerChoice ChooseDivider(int requestHz) {
  const int code = requestHz > kDividerThresholdKHz * kHzPerKHz ? kHighBandCode : kLowBandCode;
  return {code, chip::OutputDividerForCode(code) * chip::kClk2PerClk1};
}

// Cut (never round) to 0.1 kHz, in exactly this order: /factor, *10, floor, /10.
double CutOutputKHz(double vcoKHz, int factor) {
  const double x = vcoKHz / factor;
  const double y = x * 10.0;
  const double z = std::floor(y);
  return z / 10.0;
}

struct Best {
  double errorKHz = kInitialErrorBoundKHz;
  int rdw = kMinRdw;
  int vdw = kMinVdw;
};

// Far above the rounding of any estimate below (a few 1e-9 kHz), far below
// any difference between two candidates that matters.
constexpr double kEstimateMarginKHz = 1e-6;

class RowSearch {
 public:
  RowSearch(double referenceKHz, double targetKHz)
      : reference_(referenceKHz), target_(targetKHz), wordsPerRdw_(targetKHz / (referenceKHz * 2)) {}

  // For one reference word the VCO grows by a fixed step per VCO word, so
  // the error falls and then rises, by at least 2 x 5000 / 62 kHz per word.
  // Its first minimum lies at one of the two words around the real-valued
  // optimum (clamped to the grid); a rounding of that optimum can only move
  // it across an integer next to which the error is ~0, and that word stays
  // among the two. A row whose estimated best cannot reach the best so far
  // is passed over, as the walk's strict < would pass over all its words;
  // the others are judged with the walk's own error expression and strict <,
  // in ascending order, so ties and the bound come out exactly as when every
  // word is walked.
  void Visit(int rdw, Best& best) const {
    const double optimum = wordsPerRdw_ * (rdw + 2) - 8;
    // Truncation is the floor here: below 0 both words clamp to the grid's start.
    const int below = static_cast<int>(std::clamp(optimum, 0.0, double{kMaxVdw}));
    const int first = std::clamp(below, kMinVdw, kMaxVdw);
    const int second = std::clamp(below + 1, kMinVdw, kMaxVdw);
    const double words = std::min(std::fabs(optimum - first), std::fabs(optimum - second));
    const double vcoPerWord = reference_ * 2 * kInverse[static_cast<std::size_t>(rdw + 2)];
    if (words * vcoPerWord > best.errorKHz + kEstimateMarginKHz) return;
    Consider(rdw, first, best);
    if (second != first) Consider(rdw, second, best);
  }

 private:
  // 1 / n for the reference divisors RDW + 2: a product estimates as well as
  // a quotient, at a fraction of the time.
  static constexpr std::array<double, kMaxRdw + 3> kInverse = [] {
    std::array<double, kMaxRdw + 3> inverse{};
    for (std::size_t n = 1; n < inverse.size(); ++n) inverse[n] = 1.0 / static_cast<double>(n);
    return inverse;
  }();

  void Consider(int rdw, int vdw, Best& best) const {
    const double err = std::fabs(chip::VcoKHz(reference_, vdw, rdw) - target_);
    if (err < best.errorKHz) best = {err, rdw, vdw};
  }

  double reference_;
  double target_;
  double wordsPerRdw_;  // VDW + 8 per unit of RDW + 2 at the optimum
};

}  // namespace

double VcoFrequencyKHz(int vdw, int rdw) { return chip::VcoKHz(chip::kReferenceKHz, vdw, rdw); }

DividerSetting FindDividers(int request) { return FindDividers(request, chip::kReferenceKHz); }

DividerSetting FindDividers(int request, double referenceKHz) {
  return FindDividersForHz(request * kHzPerKHz, referenceKHz);
}

DividerSetting FindDividersForHz(int requestHz, double referenceKHz) {
  const DividerChoice divider = ChooseDivider(requestHz);
  // A whole number of kHz times the factor is an exact double, as it always was.
  const double target = static_cast<double>(static_cast<long long>(requestHz) * divider.factor) /
                        kHzPerKHz;

  const RowSearch rows(referenceKHz, target);
  Best best;
  for (int rdw = kMinRdw; rdw <= kMaxRdw; ++rdw) rows.Visit(rdw, best);

  DividerSetting s;
  s.DividerCode = divider.code;
  s.Vdw = best.vdw;
  s.Rdw = best.rdw;
  s.VcoKHz = chip::VcoKHz(referenceKHz, best.vdw, best.rdw);
  s.OutputKHz = CutOutputKHz(s.VcoKHz, divider.factor);
  return s;
}

}  // namespace ics307
