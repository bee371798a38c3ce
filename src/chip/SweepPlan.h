#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "chip/DialMapping.h"
#include "chip/Frequency.h"

namespace ics307 {

// The frequencies of one pass of a sweep, in exact whole Hz: FROM, each
// step towards TO, and TO itself, also when the last step is shorter than
// the others. The direction comes from FROM and TO; FROM equal to TO is a
// pass of one frequency. The frequencies are the dial's under a mapping
// (CLK2 itself under none); the ends must lie within the dial range.
class SweepPlan {
 public:
  // Refused, with an English message, in the default search (whole kHz
  // asked of the chip) when a whole step leaves the chip's request
  // unchanged: the message names where, and the smallest step that moves
  // the request at every step. Fine tuning takes any step of 1 Hz or more.
  // The ends must lie within the mapping's dial range; `step` above 0.
  static std::variant<SweepPlan, std::string> Make(Hz from, Hz to, Hz step,
                                                   const DialMapping& mapping, bool fine);

  Hz from() const { return from_; }
  Hz to() const { return to_; }
  Hz step() const { return step_; }
  // FROM, the whole steps, and TO when it lies between two of them.
  std::int64_t pointsPerPass() const { return wholeSteps_ + (partialLast_ ? 2 : 1); }
  // The index-th frequency of a pass, 0 <= index < pointsPerPass().
  Hz Point(std::int64_t index) const;
  // Whether the last step to TO is shorter than the others.
  bool partialLast() const { return partialLast_; }

  // The smallest step, in whole Hz, with which every whole step of a pass
  // from `from` to `to` moves the default search's request under `mapping`;
  // `from` and `to` within its dial range.
  static Hz SmallestMovingStep(Hz from, Hz to, const DialMapping& mapping);

 private:
  SweepPlan(Hz from, Hz to, Hz step);

  Hz from_;
  Hz to_;
  Hz step_;
  std::int64_t wholeSteps_ = 0;
  bool partialLast_ = false;
};

}  // namespace ics307
