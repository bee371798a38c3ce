#include "chip/SweepPlan.h"

#include <optional>

#include "chip/ReadoutText.h"

namespace ics307 {
namespace {

// What the default search asks the chip for at a dial within the range.
Hz WholeKHzRequest(Hz dial, const DialMapping& mapping) {
  return std::get<Hz>(mapping.Clk2Request(dial, false));
}

// The first whole step after which the default search's request is the
// same as before it: the index of the frequency it reaches; none when
// every whole step moves the request.
std::optional<std::int64_t> FirstUnmovedStep(const SweepPlan& plan, const DialMapping& mapping) {
  const std::int64_t wholeSteps = plan.pointsPerPass() - 1 - (plan.partialLast() ? 1 : 0);
  Hz before = WholeKHzRequest(plan.Point(0), mapping);
  for (std::int64_t index = 1; index <= wholeSteps; ++index) {
    const Hz now = WholeKHzRequest(plan.Point(index), mapping);
    if (now == before) return index;
    before = now;
  }
  return std::nullopt;
}

std::int64_t Distance(Hz from, Hz to) { return from <= to ? (to - from).count() : (from - to).count(); }

}  // namespace

SweepPlan::SweepPlan(Hz from, Hz to, Hz step) : from_(from), to_(to), step_(step) {
  const std::int64_t distance = Distance(from, to);
  wholeSteps_ = distance / step.count();
  partialLast_ = distance % step.count() != 0;
}

Hz SweepPlan::Point(std::int64_t index) const {
  if (index > wholeSteps_) return to_;
  const Hz travelled(index * step_.count());
  return from_ <= to_ ? from_ + travelled : from_ - travelled;
}

Hz SweepPlan::SmallestMovingStep(Hz from, Hz to, const DialMapping& mapping) {
  // Tried from 1 Hz up. A step that moves CLK2 by less than a whole kHz
  // fails within a few steps as a rule, so each try ends early; a step
  // beyond the distance has no whole step left, so the search ends there at
  // the latest. Larger steps need not all work (halves go to the even
  // neighbour, so a step of exactly 1 kHz of CLK2 from a half stays put).
  std::int64_t step = 1;
  while (FirstUnmovedStep(SweepPlan(from, to, Hz(step)), mapping)) ++step;
  return Hz(step);
}

std::variant<SweepPlan, std::string> SweepPlan::Make(Hz from, Hz to, Hz step,
                                                     const DialMapping& mapping, bool fine) {
  if (step <= Hz(0)) return std::string("STEP must be above 0");
  if (!mapping.range().Contains(from) || !mapping.range().Contains(to)) {
    return "FROM " + KHzText(from) + " kHz and TO " + KHzText(to) + " kHz must lie within " +
           KHzText(mapping.range().lowHz) + " to " + KHzText(mapping.range().highHz) + " kHz";
  }
  SweepPlan plan(from, to, step);
  if (fine) return plan;
  const std::optional<std::int64_t> unmoved = FirstUnmovedStep(plan, mapping);
  if (!unmoved) return plan;
  const Hz at = plan.Point(*unmoved);
  const Hz before = plan.Point(*unmoved - 1);
  return "STEP " + KHzText(step) + " kHz leaves the chip's request unchanged: at " + KHzText(at) +
         " kHz it is asked for " + KHzText(WholeKHzRequest(at, mapping)) + " kHz, as at " +
         KHzText(before) + " kHz before; without --fine the chip is asked for whole kHz, and the "
         "smallest STEP that moves the request at every step of this sweep is " +
         KHzText(SmallestMovingStep(from, to, mapping)) +
         " kHz (--fine takes steps down to 0.001 kHz)";
}

}  // namespace ics307
