#include "serial/SerialLinePort.h"

#include "serial/PortName.h"
#include "serial/PortPause.h"
#include "text/DecimalText.h"

namespace ics307 {

SerialLinePort::SerialLinePort(std::string deviceOverride, ConsoleDevices consoles)
    : deviceOverride_(std::move(deviceOverride)),
      consoles_(consoles ? std::move(consoles) : ConsoleDevices([] { return SystemConsoleDevices(); })) {}

SerialLinePort::~SerialLinePort() { Close(); }

bool SerialLinePort::isOpen() const { return port_.isOpen(); }

void SerialLinePort::Close() {
  port_.Close();
  levels_.fill(std::nullopt);
}

LineStatus SerialLinePort::Fail(const char* operation, PortRefusal refusal) {
  Close();
  return LineStatus::Failed({device_, operation, refusal.fault, std::move(refusal.reason)});
}

LineStatus SerialLinePort::Open(const char* operation) {
  Close();
  if (auto refused = port_.Open(device_, consoles_)) return Fail(operation, std::move(*refused));
  rewriteDtr_ = rewriteAsked_ || DropsRtsOnlyChanges(device_);
  return LineStatus::Ok();
}

LineStatus SerialLinePort::OPENCOM(std::string_view portName) {
  const std::optional<std::string> device = ResolvePortName(portName, deviceOverride_);
  if (!device) {
    Close();
    device_.clear();
    return LineStatus::Failed({std::string(portName), "OPENCOM", LineFault::InvalidArgument,
                               "not a port name of the form COMn:"});
  }
  device_ = *device;
  return Open("OPENCOM");
}

LineStatus SerialLinePort::TIMEINIT() {
  // PortPause runs on the steady clock (the performance counter on Windows)
  // and needs no set-up; one zero-length pause pages its code in, so the
  // first real pause of a transfer is not late.
  if (!PortPause(0.0)) {
    return LineStatus::Failed({device_, "TIMEINIT", LineFault::Other, "the steady clock failed"});
  }
  return LineStatus::Ok();
}

LineStatus SerialLinePort::DELAY(double milliseconds) {
  // Levels stay as set while pausing; the port is not touched.
  if (!PortPause(milliseconds)) {
    return LineStatus::Failed({device_, "DELAY", LineFault::InvalidArgument,
                               "a pause of " + PlainDecimalText(milliseconds) +
                                   " ms cannot be carried out"});
  }
  return LineStatus::Ok();
}

LineStatus SerialLinePort::SetLine(LineOp line, int level) {
  const char* operation = LineOpName(line);
  if (level != 0 && level != 1) {
    return LineStatus::Failed({device_, operation, LineFault::InvalidArgument,
                               "level " + std::to_string(level) + " is neither 0 nor 1"});
  }
  if (device_.empty()) {
    return LineStatus::Failed({"(no port)", operation, LineFault::NotOpen,
                               "OPENCOM has not named a port"});
  }
  if (!isOpen()) {
    // Opened again after an earlier failure (an adapter plugged back in).
    // If that fails, it is the opening that failed, not this line setting.
    if (LineStatus opened = Open("OPENCOM"); !opened) return opened;
  }
  std::optional<int>& known = KnownLevel(line);
  if (known == level) return LineStatus::Ok();
  if (auto refused = port_.Drive(line, level == 1)) return Fail(operation, std::move(*refused));
  known = level;
  // The new RTS goes out with this write of DTR. Before DTR's first setting
  // since the open its level is unknown, and that setting carries RTS along.
  const std::optional<int>& dtr = KnownLevel(LineOp::DTR);
  if (line == LineOp::RTS && rewriteDtr_ && dtr) {
    if (auto refused = port_.Drive(LineOp::DTR, *dtr == 1)) {
      return Fail(LineOpName(LineOp::DTR), std::move(*refused));
    }
  }
  return LineStatus::Ok();
}

std::optional<int>& SerialLinePort::KnownLevel(LineOp line) {
  switch (line) {
    case LineOp::TXD: return levels_[0];
    case LineOp::RTS: return levels_[1];
    default: return levels_[2];
  }
}

LineStatus SerialLinePort::TXD(int level) { return SetLine(LineOp::TXD, level); }
LineStatus SerialLinePort::RTS(int level) { return SetLine(LineOp::RTS, level); }
LineStatus SerialLinePort::DTR(int level) { return SetLine(LineOp::DTR, level); }

}  // namespace ics307
