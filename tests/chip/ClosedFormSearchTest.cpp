// The closed-form searches against the walks that define them
// (ExhaustiveSearch.h): the same words for every request of the range, on
// the board's crystal and on calibrated references.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ExhaustiveSearch.h"
#include "SampledWalk.h"
#include "chip/Ics307.h"
#include "chip/FindDividers.h"
#include "chip/FindFineDividers.h"
#include "chip/RequestRange.h"

namespace ics307 {
namespace {

// The board's crystal, the ends of the chip's reference input, and crystals
// a few tens of ppm off, as a calibration finds them.
const std::vector<double> kCalibratedReferences = {19999.4, 20000.6, 20000.000123, 5000.0,
                                                   27000.0, 13560.77};

std::string Name(double referenceKHz) {
  std::string name = std::to_string(referenceKHz);
  for (char& c : name) c = c == '.' ? '_' : c;
  return name;
}

std::string Describe(const DividerSetting& s) {
  return "code " + std::to_string(s.DividerCode) + " vdw " + std::to_string(s.Vdw) + " rdw " +
         std::to_string(s.Rdw) + " vco " + std::to_string(s.VcoKHz) + " out " +
         std::to_string(s.OutputKHz);
}

// ---- the default search: the same words, VCO and cut output as the walk ----

class DefaultClosedForm : public testing::TestWithParam<double> {};

TEST_P(DefaultClosedForm, EqualsTheWalkForEveryWholeKHz) {
  const double reference = GetParam();
  int mismatches = 0;
  constexpr SampledWalk requests{kMinRequestKHz.count(), kMaxRequestKHz.count()};
  for (int request = kMinRequestKHz.count(); request <= kMaxRequestKHz.count(); ++request) {
    if (!requests.Takes(request)) continue;
    const DividerSetting walked = reference::WalkDefault(request, reference);
    const DividerSetting closed = FindDividers(request, reference);
    if (closed != walked && ++mismatches <= 10) {
      ADD_FAILURE() << request << " kHz: closed form " << Describe(closed) << ", walk "
                    << Describe(walked);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Board, DefaultClosedForm, testing::Values(20000.0),
                         [](const auto& p) { return Name(p.param); });
INSTANTIATE_TEST_SUITE_P(Calibrated, DefaultClosedForm, testing::ValuesIn(kCalibratedReferences),
                         [](const auto& p) { return Name(p.param); });

TEST(DefaultClosedForm, TheBoardOverloadIsTheSearchOnTwentyMHz) {
  for (int request = kMinRequestKHz.count(); request <= kMaxRequestKHz.count(); request += 37) {
    ASSERT_EQ(FindDividers(request), FindDividers(request, 20000.0)) << request;
    ASSERT_EQ(FindDividers(request), FindDividersForHz(request * 1000, 20000.0)) << request;
  }
}

// ---- fine tuning: the same error, and by the tie rule the same setting ----

struct FineCase {
  double reference;
  int fromHz;
  int toHz;
  int stepHz;
  friend void PrintTo(const FineCase& c, std::ostream* os) {
    *os << c.reference << " kHz reference, " << c.fromHz << ".." << c.toHz << " Hz step " << c.stepHz;
  }
};

std::string Name(const FineCase& c) {
  return Name(c.reference) + "_from_" + std::to_string(c.fromHz) + "_step_" + std::to_string(c.stepHz);
}

class FineClosedForm : public testing::TestWithParam<FineCase> {};

TEST_P(FineClosedForm, EqualsTheWalk) {
  const FineCase& c = GetParam();
  int mismatches = 0;
  const SampledWalk requests{c.fromHz, c.toHz, c.stepHz, 1000};
  for (int hz = c.fromHz; hz <= c.toHz; hz += c.stepHz) {
    if (!requests.Takes(hz)) continue;
    const DividerSetting walked = reference::WalkFine(hz, c.reference);
    const DividerSetting closed = FindFineDividers(hz, c.reference);
    const double walkedErr = reference::FineErrorKHz(walked, hz, c.reference);
    const double closedErr = reference::FineErrorKHz(closed, hz, c.reference);
    const bool same = walkedErr == closedErr && closed.Rdw == walked.Rdw &&
                      closed.Vdw == walked.Vdw && closed.DividerCode == walked.DividerCode &&
                      closed.VcoKHz == walked.VcoKHz;
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << hz << " Hz: closed form " << Describe(closed) << " error " << closedErr
                    << ", walk " << Describe(walked) << " error " << walkedErr;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Every whole kHz from 2750 on the board's crystal and on a crystal 30 ppm
// fast (in parts, so they run side by side); fractions of a kHz, which odd
// Hz steps reach many times over; and a spread on the other references.
std::vector<FineCase> FineCases() {
  std::vector<FineCase> cases;
  const int from = 2'750'000;
  const int to = static_cast<int>(kMaxRequestHz.count());
  const int part = 6'813'000;
  for (double reference : {20000.0, 20000.6}) {
    for (int start = from; start <= to; start += part) {
      cases.push_back({reference, start, std::min(to, start + part - 1000), 1000});
    }
  }
  cases.push_back({20000.0, from, to, 9'973});
  for (double reference : kCalibratedReferences) cases.push_back({reference, from, to, 7'001});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Ranges, FineClosedForm, testing::ValuesIn(FineCases()),
                         [](const auto& p) { return Name(p.param); });

}  // namespace
}  // namespace ics307
