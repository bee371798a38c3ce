#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chip/Ics307Word.h"
#include "link/ChipReadback.h"
#include "link/LinePort.h"

namespace ics307 {

// Something the chip would not have accepted as a clean transfer.
struct ProtocolFault {
  enum class Kind {
    Setup,     // RTS rose less than one pause after the last TXD change
    Hold,      // TXD changed less than one pause after an RTS rise
    BitCount,  // DTR rose with other than 24 bits shifted in
  };
  Kind kind;
  std::int64_t timeNs;  // virtual time of the offending edge
  std::string detail;
};

const char* ProtocolFaultName(ProtocolFault::Kind kind);

// An ICS307-2 on the three lines, seen from the chip's side: a 24-bit shift
// register takes TXD on each rise of RTS while DTR is low, and the rise of DTR
// latches it. Time is virtual and advanced only by DELAY, unless `realTime`
// is set, in which case DELAY also pauses for real (for timing the transfer).
// Its clocks follow the reference it is given: the crystal this emulated
// board carries, in kHz.
class Ics307Emulator : public LinePort {
 public:
  struct Levels {
    int txd = 0;
    int rts = 1;
    int dtr = 1;
  };

  Ics307Emulator() : Ics307Emulator(Levels{}, false) {}
  explicit Ics307Emulator(Levels initial, bool realTime = false,
                          double referenceKHz = chip::kReferenceKHz);

  LineStatus OPENCOM(std::string_view portName) override;
  LineStatus TIMEINIT() override;
  LineStatus DELAY(double milliseconds) override;
  LineStatus TXD(int level) override;
  LineStatus RTS(int level) override;
  LineStatus DTR(int level) override;

  Levels levels() const { return levels_; }
  std::int64_t nowNs() const { return nowNs_; }
  const std::vector<ProtocolFault>& faults() const { return faults_; }
  int latchCount() const { return latchCount_; }
  int bitsShifted() const { return bitCount_; }
  double referenceKHz() const { return referenceKHz_; }
  // The word of the last latch, if any.
  std::optional<std::uint32_t> latchedWord() const { return latched_; }
  std::optional<Ics307Word> latchedFields() const;
  // CLK2 the chip now delivers, kHz; empty before the first latch.
  std::optional<double> Clk2KHz() const;

  // The latch, CLK2 and the faults, as a program shows them.
  ChipReadback ReadBack() const;

  void ClearFaults() { faults_.clear(); }

 private:
  LineStatus CheckLevel(const char* operation, int level) const;
  void Fault(ProtocolFault::Kind kind, std::string detail);

  Levels levels_;
  bool realTime_;
  double referenceKHz_;
  std::string portName_ = "emulator";
  std::int64_t nowNs_ = 0;
  std::int64_t lastTxdChangeNs_;
  std::int64_t lastRtsRiseNs_;
  std::uint32_t shift_ = 0;
  int bitCount_ = 0;
  int latchCount_ = 0;
  std::optional<std::uint32_t> latched_;
  std::vector<ProtocolFault> faults_;
};

}  // namespace ics307
