#include "rigctl/DumpState.h"

#include <cstdio>

#include "rigctl/RigModeState.h"
#include "rigctl/RigModes.h"

namespace ics307 {
namespace {

// Version 0 ends after the has_set_parm line. Version 1 would go on with
// key=value lines up to "done"; a version-0 reader would take those for the
// replies to its next commands.
constexpr int kProtocolVersion = 0;
// Hamlib has no model for this chip. netrigctl reads and skips this line; 2
// is the model number clients choose to reach the server.
constexpr int kRigModel = 2;
// The ITU region line is read into a field Hamlib no longer uses; rigctld
// itself sends 0.
constexpr int kItuRegion = 0;
constexpr unsigned kVfoA = 0x1;          // RIG_VFO_A: the only frequency there is
constexpr int kTuningStepHz = 1000;      // requests are whole kHz
constexpr const char* kRangeEnd = "0 0 0 0 0 0 0\n";
constexpr const char* kListEnd = "0 0\n";

std::string Line(const char* format, auto... values) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

unsigned long long Modes() { return AllRigModes(); }

// Receive range: the dial range (2..30 MHz without a mapping) in every mode
// on VFO A, no power (-1 -1), no antenna choice. Hamlib reads the ends as
// doubles, so a dial range far above 2^31 Hz reads whole.
std::string ReceiveRanges(const DialRange& range) {
  return Line("%lld.000000 %lld.000000 0x%llx -1 -1 0x%x 0x0\n",
              static_cast<long long>(range.lowHz.count()),
              static_cast<long long>(range.highHz.count()), Modes(), kVfoA) +
         kRangeEnd;
}

// The chip transmits nothing a radio program could key: no transmit range.
std::string TransmitRanges() { return kRangeEnd; }

std::string TuningSteps() { return Line("0x%llx %d\n", Modes(), kTuningStepHz) + kListEnd; }

// One filter for every mode: the passband `M MODE 0` sets.
std::string Filters() {
  return Line("0x%llx %d\n", Modes(), RigModeState::kNormalPassbandHz) + kListEnd;
}

// max_rit, max_xit, max_ifshift (Hz), announces, then the preamplifier and
// attenuator lists (empty lines: none), then the bit masks of functions,
// levels and parameters it can get and set (none).
std::string NoExtras() {
  return "0\n0\n0\n0\n"
         "\n\n"
         "0x0\n0x0\n0x0\n0x0\n0x0\n0x0\n";
}

}  // namespace

const std::string& DumpStateReply() {
  static const std::string block = DumpStateReply(DialMapping());
  return block;
}

std::string DumpStateReply(const DialMapping& mapping) {
  return Line("%d\n%d\n%d\n", kProtocolVersion, kRigModel, kItuRegion) +
         ReceiveRanges(mapping.range()) + TransmitRanges() + TuningSteps() + Filters() +
         NoExtras();
}

}  // namespace ics307
