/*
 * Models the chip's side of the three-line link on a virtual clock. DELAY advances the clock, and
 * with realTime also pauses for real. TXD and RTS edges are checked against the last opposite edge
 * for setup and hold. Each RTS rise while DTR is low shifts TXD into the register, and a DTR rise
 * latches it and checks the bit count. Faults are collected with their virtual time rather than
 * failing the operation, so a transfer runs to its end and ReadBack reports them afterwards.
 */
#include "link/Ics307Emulator.h"

#include <cmath>
#include <limits>

#include "chip/Ics307.h"
#include "link/PrecisePause.h"

namespace ics307 {
namespace {

// One pause (0.1 ms) is what the sender promises between a data change and
// the clock edge on either side of it.
constexpr std::int64_t kMinSetupNs = 100'000;
constexpr std::int64_t kMinHoldNs = 100'000;
// Keeps only the last kWordBits bits shifted in; earlier bits fall off the top.
constexpr std::uint32_t kWordMask = (1u << chip::kWordBits) - 1u;
// Half the minimum, so nowNs_ minus it cannot overflow and reads as far longer than any setup or
// hold; the first edges therefore never fault.
constexpr std::int64_t kLongAgo = std::numeric_limits<std::int64_t>::min() / 2;

}  // namespace

const char* ProtocolFaultName(ProtocolFault::Kind kind) {
  switch (kind) {
    case ProtocolFault::Kind::Setup: return "setup";
    case ProtocolFault::Kind::Hold: return "hold";
    case ProtocolFault::Kind::BitCount: return "bit count";
  }
  return "?";
}

Ics307Emulator::Ics307Emulator(Levels initial, bool realTime, double referenceKHz)
    : levels_(initial),
      realTime_(realTime),
      referenceKHz_(referenceKHz),
      lastTxdChangeNs_(kLongAgo),
      lastRtsRiseNs_(kLongAgo) {}

LineStatus Ics307Emulator::OPENCOM(std::string_view portName) {
  portName_ = "emulator (" + std::string(portName) + ")";
  return LineStatus::Ok();
}

LineStatus Ics307Emulator::TIMEINIT() { return LineStatus::Ok(); }

LineStatus Ics307Emulator::DELAY(double milliseconds) {
  // The upper bound keeps milliseconds * 1e6 far inside the range of long long.
  if (!std::isfinite(milliseconds) || milliseconds < 0.0 || milliseconds > 1e6) {
    return LineStatus::Failed({portName_, "DELAY", LineFault::InvalidArgument,
                               "pause out of range"});
  }
  // 0.1 ms adds exactly 100000 ns, one kMinSetupNs, so an edge one pause after the last passes the
  // checks, which fault only below that.
  nowNs_ += std::llround(milliseconds * 1e6);
  if (realTime_) PrecisePause(milliseconds);
  return LineStatus::Ok();
}

LineStatus Ics307Emulator::CheckLevel(const char* operation, int level) const {
  if (level == 0 || level == 1) return LineStatus::Ok();
  return LineStatus::Failed({portName_, operation, LineFault::InvalidArgument,
                             "level " + std::to_string(level) + " is neither 0 nor 1"});
}

void Ics307Emulator::Fault(ProtocolFault::Kind kind, std::string detail) {
  faults_.push_back({kind, nowNs_, std::move(detail)});
}

LineStatus Ics307Emulator::TXD(int level) {
  if (LineStatus s = CheckLevel("TXD", level); !s) return s;
  // An unchanged level is no edge: it neither faults nor restarts the setup time.
  if (level == levels_.txd) return LineStatus::Ok();
  // Hold is checked only while DTR is low, where the register shifts.
  if (levels_.dtr == 0 && nowNs_ - lastRtsRiseNs_ < kMinHoldNs) {
    Fault(ProtocolFault::Kind::Hold,
          "TXD changed " + std::to_string(nowNs_ - lastRtsRiseNs_) + " ns after RTS rose");
  }
  levels_.txd = level;
  lastTxdChangeNs_ = nowNs_;
  return LineStatus::Ok();
}

LineStatus Ics307Emulator::RTS(int level) {
  if (LineStatus s = CheckLevel("RTS", level); !s) return s;
  const bool rise = levels_.rts == 0 && level == 1;
  levels_.rts = level;
  if (!rise) return LineStatus::Ok();
  lastRtsRiseNs_ = nowNs_;
  if (levels_.dtr != 0) return LineStatus::Ok();  // the register shifts only while DTR is low
  if (nowNs_ - lastTxdChangeNs_ < kMinSetupNs) {
    Fault(ProtocolFault::Kind::Setup,
          "RTS rose " + std::to_string(nowNs_ - lastTxdChangeNs_) + " ns after TXD changed");
  }
  // Example: shift_ 0x000003 with TXD 1 becomes 0x000007.
  shift_ = ((shift_ << 1) | static_cast<std::uint32_t>(levels_.txd)) & kWordMask;
  ++bitCount_;
  return LineStatus::Ok();
}

LineStatus Ics307Emulator::DTR(int level) {
  if (LineStatus s = CheckLevel("DTR", level); !s) return s;
  const int before = levels_.dtr;
  levels_.dtr = level;
  // Setting DTR low while it is already low keeps the bits counted so far.
  if (before == 1 && level == 0) bitCount_ = 0;  // a new transfer begins
  if (before == 0 && level == 1) {
    if (bitCount_ != chip::kWordBits) {
      Fault(ProtocolFault::Kind::BitCount,
            "latched after " + std::to_string(bitCount_) + " bits instead of 24");
    }
    // The word latches even with a wrong count; the fault records the mismatch.
    latched_ = shift_;
    ++latchCount_;
    bitCount_ = 0;
  }
  return LineStatus::Ok();
}

std::optional<Ics307Word> Ics307Emulator::latchedFields() const {
  // Empty until the first DTR rise.
  if (!latched_) return std::nullopt;
  return Ics307Word::Decode(*latched_);
}

std::optional<double> Ics307Emulator::Clk2KHz() const {
  const auto fields = latchedFields();
  if (!fields) return std::nullopt;
  return fields->Clk2KHz(referenceKHz_);
}

ChipReadback Ics307Emulator::ReadBack() const {
  ChipReadback readback;
  readback.latchedWord = latched_;
  readback.clk2KHz = Clk2KHz();
  if (const auto fields = latchedFields()) readback.clk2TenthsKHz = fields->Clk2TenthsKHz(referenceKHz_);
  for (const ProtocolFault& fault : faults_) {
    readback.faults.push_back({ProtocolFaultName(fault.kind), fault.detail});
  }
  return readback;
}

}  // namespace ics307
