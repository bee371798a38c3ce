#include "cli/SetCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>

#include "chiplink/Ics307Emulator.h"
#include "chiplink/ProgrammingWord.h"
#include "chiplink/RecordingPort.h"
#include "chiplink/SerialLinePort.h"
#include "cli/ExitCode.h"
#include "cli/PlanRow.h"
#include "tuning/ReadoutText.h"
#include "tuning/Retune.h"

namespace ics307 {
namespace {

// The port name the window has always opened; --port replaces what it maps to.
constexpr const char* kPortName = "COM1:";

int Failed(std::ostream& err, const LineError& error) {
  err << "ics307: " << error.Describe() << " [" << LineFaultName(error.fault) << "]\n";
  if (error.fault == LineFault::NoModemLines) {
    err << "ics307: this device cannot switch RTS/DTR; the chip needs a real serial port\n";
  }
  return kExitPortFailed;
}

std::string Milliseconds(std::chrono::steady_clock::duration d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10.3f ms",
                std::chrono::duration<double, std::milli>(d).count());
  return buf;
}

}  // namespace

int SetCommand::Run(std::ostream& out, std::ostream& err) const {
  std::unique_ptr<LinePort> device;
  Ics307Emulator* emulator = nullptr;
  if (options_.simulate) {
    // Real-time pauses, so a traced simulation shows the same timing as a port.
    auto chip = std::make_unique<Ics307Emulator>(Ics307Emulator::Levels{}, /*realTime=*/true);
    emulator = chip.get();
    device = std::move(chip);
  } else {
    device = std::make_unique<SerialLinePort>(options_.device);
  }

  RecordingPort port(device.get());
  if (options_.trace) {
    const auto start = std::chrono::steady_clock::now();
    port.SetObserver([&out, start](const LineCall& call, const LineStatus& status) {
      out << "trace " << Milliseconds(std::chrono::steady_clock::now() - start) << "  "
          << FormatLineCall(call);
      if (!status.ok()) out << "  FAILED: " << status.error().reason;
      out << '\n';
    });
  }

  if (LineStatus s = port.OPENCOM(kPortName); !s) return Failed(err, s.error());
  if (LineStatus s = port.TIMEINIT(); !s) return Failed(err, s.error());

  const RetuneResult result = Retune(
      options_.request, [&out](const std::string& text) { out << "requested: " << text << " kHz\n"; },
      [&out](const std::string& text) { out << "achieved:" << text << " kHz\n"; }, port);
  out.flush();
  if (!result.transfer) return Failed(err, result.transfer.error());

  const ProgrammingWord word = MakeProgrammingWord(result.setting);
  if (emulator != nullptr) {
    for (const ProtocolFault& fault : emulator->faults()) {
      err << "ics307: the emulated chip saw a " << ProtocolFaultName(fault.kind)
          << " fault: " << fault.detail << '\n';
    }
    const std::optional<std::uint32_t> latched = emulator->latchedWord();
    const std::optional<double> clk2 = emulator->Clk2KHz();
    if (!emulator->faults().empty() || !latched || *latched != WordValue(word) || !clk2) {
      err << "ics307: the emulated chip did not latch the word " << HexBytes(word) << '\n';
      return kExitPortFailed;
    }
    out << "programmed: " << HexBytes(word) << " via the built-in chip emulator\n";
    out << "emulated chip now delivers CLK2 = " << PlainDecimalText(*clk2)
        << " kHz (read back from its latched word)\n";
    return kExitDone;
  }

  const auto* serial = static_cast<const SerialLinePort*>(device.get());
  out << "programmed: " << HexBytes(word) << " via " << serial->device() << '\n';
  return kExitDone;
}

}  // namespace ics307
