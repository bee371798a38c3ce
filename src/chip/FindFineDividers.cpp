#include "chip/FindFineDividers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <limits>

#include "chip/Ics307.h"
#include "chip/FindDividers.h"

#if defined(__FAST_MATH__)
#error "The divider search needs exact IEEE arithmetic; do not build with -ffast-math"
#endif

namespace ics307 {
namespace {

constexpr double kHzPerKHz = 1000.0;
constexpr int kCodes = static_cast<int>(chip::kOutputDividers.size());

struct Candidate {
  double errorKHz = std::numeric_limits<double>::infinity();
  int rdw = 0;
  int vdw = 0;
  int code = 0;
};

// The tie rule of FindFineDividers, in its order.
bool Better(const Candidate& a, const Candidate& b) {
  if (a.errorKHz != b.errorKHz) return a.errorKHz < b.errorKHz;
  if (a.rdw != b.rdw) return a.rdw < b.rdw;
  if (a.vdw != b.vdw) return a.vdw > b.vdw;
  return a.code < b.code;
}

bool VcoLegal(double referenceKHz, int vdw, int rdw) {
  return chip::VcoInRange(chip::VcoKHz(referenceKHz, vdw, rdw));
}

int ClampedVdw(double vdw) {
  return static_cast<int>(std::clamp(vdw, double{chip::kMinVdw}, double{chip::kMaxVdw}));
}

// What fine tuning needs to know of one RDW on one reference: the VCO words
// whose VCO lies in 55..400 MHz, and the VCO step per word. The VCO grows
// with VDW, so the words form one span; it starts from the real-valued
// bounds and is settled with the very check the exhaustive walk makes.
struct Row {
  int low = 0;   // the span of legal VCO words; empty when low > high
  int high = -1;
  double vcoPerWord = 0.0;  // kHz: reference x 2 / (RDW + 2)
};

Row LegalRow(double referenceKHz, int rdw) {
  Row row;
  row.vcoPerWord = referenceKHz * 2 / (rdw + 2);
  row.low = ClampedVdw(std::ceil(chip::kVcoMinKHz / row.vcoPerWord - 8));
  while (row.low > chip::kMinVdw && VcoLegal(referenceKHz, row.low - 1, rdw)) --row.low;
  while (row.low <= chip::kMaxVdw && !VcoLegal(referenceKHz, row.low, rdw)) ++row.low;
  row.high = ClampedVdw(std::floor(chip::kVcoMaxKHz / row.vcoPerWord - 8));
  while (row.high < chip::kMaxVdw && VcoLegal(referenceKHz, row.high + 1, rdw)) ++row.high;
  while (row.high >= chip::kMinVdw && !VcoLegal(referenceKHz, row.high, rdw)) --row.high;
  return row;
}

// Every legal RDW of one reference with its row. A run keeps its reference,
// so each thread works the rows out once and keeps them.
struct ReferenceRows {
  double referenceKHz = std::numeric_limits<double>::quiet_NaN();
  int lastRdw = 0;  // RDW 1..lastRdw keep the phase detector above 200 kHz
  std::array<Row, chip::kMaxRdw + 1> rows{};
};

const ReferenceRows& RowsFor(double referenceKHz) {
  thread_local ReferenceRows cache;
  if (cache.referenceKHz == referenceKHz) return cache;
  cache = ReferenceRows{};
  cache.referenceKHz = referenceKHz;
  // The phase-detector frequency falls as RDW grows: past the first illegal
  // RDW every larger one is illegal too.
  for (int rdw = chip::kMinRdw; rdw <= chip::kMaxRdw && chip::PhaseDetectorInRange(referenceKHz, rdw);
       ++rdw) {
    cache.rows[static_cast<std::size_t>(rdw)] = LegalRow(referenceKHz, rdw);
    cache.lastRdw = rdw;
  }
  return cache;
}

// Far above the rounding of any estimate below (about 1e-9 kHz), far below
// any difference between two settings that matters.
constexpr double kEstimateMarginKHz = 1e-6;

class FineSearch {
 public:
  FineSearch(int requestHz, double referenceKHz)
      : reference_(referenceKHz), request_(requestHz / kHzPerKHz), rows_(RowsFor(referenceKHz)) {
    for (int code = 0; code < kCodes; ++code) {
      const auto c = static_cast<std::size_t>(code);
      const int factor = chip::OutputDividerForCode(code) * chip::kClk2PerClk1;
      // VDW + 8 = request x factor x (RDW + 2) / (2 x reference) at the optimum.
      wordsPerRdw_[c] = request_ * factor / (reference_ * 2);
      perFactor_[c] = 1.0 / factor;
    }
  }

  // Output dividers whose VCO target lies within 55..400 MHz come first;
  // their best setting is close, and an output divider whose every setting
  // lies further off (its VCO clamped to the range) is passed over whole. In
  // a divider, the finer grids of the larger RDWs usually hold the best
  // setting, so they come first and leave little to beat. The order decides
  // nothing: the tie rule does.
  Candidate Run() const {
    Candidate best;
    for (int code = 0; code < kCodes; ++code) {
      if (TargetDistanceKHz(code) == 0.0) VisitDivider(code, best);
    }
    for (int code = 0; code < kCodes; ++code) {
      const double distance = TargetDistanceKHz(code);
      if (distance > 0.0 && distance <= best.errorKHz + kEstimateMarginKHz) VisitDivider(code, best);
    }
    return best;
  }

 private:
  // How far CLK2 at the request lies outside what the divider can deliver
  // with the VCO in 55..400 MHz, kHz; 0 within.
  double TargetDistanceKHz(int code) const {
    const auto c = static_cast<std::size_t>(code);
    const double vco = request_ / perFactor_[c];
    const double outside = std::max(chip::kVcoMinKHz - vco, vco - chip::kVcoMaxKHz);
    return outside > 0.0 ? outside * perFactor_[c] : 0.0;
  }

  void VisitDivider(int code, Candidate& best) const {
    for (int rdw = rows_.lastRdw; rdw >= chip::kMinRdw; --rdw) {
      const Row& row = rows_.rows[static_cast<std::size_t>(rdw)];
      if (row.low <= row.high) VisitRow(rdw, code, row, best);
    }
  }

  // For one RDW and output divider CLK2 grows by a fixed step per VCO word
  // (at least 2 x 5000 / (129 x 20) = 3.9 kHz), so the error falls and then
  // rises over the legal span. Its minimum lies at one of the two words
  // around the real-valued optimum, clamped to the span. A row whose
  // estimated best cannot reach the best so far is passed over: none of its
  // settings could win or tie. The others are judged with the same error
  // expression and tie rule as every other setting.
  void VisitRow(int rdw, int code, const Row& row, Candidate& best) const {
    const auto c = static_cast<std::size_t>(code);
    const double stepKHz = row.vcoPerWord * perFactor_[c];
    const double limitKHz = best.errorKHz + kEstimateMarginKHz;
    const double optimum = wordsPerRdw_[c] * (rdw + 2) - 8;
    // Outside 0..511 the bounded optimum is a whole word, which passes the
    // first estimate; there truncation is the floor.
    const double bounded = std::clamp(optimum, 0.0, double{chip::kMaxVdw});
    const int below = static_cast<int>(bounded);
    // No word lies closer to the optimum than the nearest whole number, so
    // most rows end with this estimate, before the span is looked at.
    const double fraction = bounded - below;
    if (std::min(fraction, 1.0 - fraction) * stepKHz > limitKHz) return;
    const int first = std::clamp(below, row.low, row.high);
    const int second = std::clamp(below + 1, row.low, row.high);
    // Each of the two words on its own estimate: usually one lies a whole
    // step off and is not worth the exact division.
    if (std::fabs(optimum - first) * stepKHz <= limitKHz) Consider(rdw, first, code, best);
    if (second != first && std::fabs(optimum - second) * stepKHz <= limitKHz) {
      Consider(rdw, second, code, best);
    }
  }

  void Consider(int rdw, int vdw, int code, Candidate& best) const {
    const Candidate c{std::fabs(chip::Clk2KHz(reference_, vdw, rdw, code) - request_), rdw, vdw, code};
    if (Better(c, best)) best = c;
  }

  double reference_;
  double request_;  // kHz
  const ReferenceRows& rows_;
  std::array<double, kCodes> wordsPerRdw_{};
  std::array<double, kCodes> perFactor_{};  // 1 / (output divider x 2)
};

}  // namespace

long long RoundedClk2Hz(const DividerSetting& setting, double referenceKHz) {
  return std::llround(
      chip::Clk2KHz(referenceKHz, setting.Vdw, setting.Rdw, setting.DividerCode) * kHzPerKHz);
}

DividerSetting FindFineDividers(int requestHz, double referenceKHz) {
  DividerSetting s;
  const Candidate best = requestHz < chip::kMinLegalClk2KHz * kHzPerKHz
                             ? Candidate{}
                             : FineSearch(requestHz, referenceKHz).Run();
  if (std::isfinite(best.errorKHz)) {
    s.DividerCode = best.code;
    s.Vdw = best.vdw;
    s.Rdw = best.rdw;
    s.VcoKHz = chip::VcoKHz(referenceKHz, best.vdw, best.rdw);
  } else {
    // Nothing legal reaches the request: the word the tool has always sent.
    s = FindDividersForHz(requestHz, referenceKHz);
  }
  s.OutputKHz = static_cast<double>(RoundedClk2Hz(s, referenceKHz)) / kHzPerKHz;
  return s;
}

}  // namespace ics307
