#include "serial/SerialLinePort.h"

#include <QSerialPort>

#include <cstdint>
#include <type_traits>

#include "serial/PortName.h"
#include "chiplink/PrecisePause.h"
#include "serial/SerialPlatform.h"
#include "text/DecimalText.h"

namespace ics307 {
namespace {

// Qt folds errno into a few categories; this is what they mean for a port
// that is already open and only has its lines switched.
LineFault LineFaultOf(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::UnsupportedOperationError: return LineFault::NoModemLines;  // ENOTTY, EINVAL
    case QSerialPort::ResourceError:                                              // EIO, EAGAIN, EBADF
    case QSerialPort::DeviceNotFoundError: return LineFault::DeviceLost;          // ENODEV, ENOENT
    case QSerialPort::PermissionError: return LineFault::PermissionDenied;
    case QSerialPort::NotOpenError: return LineFault::NotOpen;
    default: return LineFault::Other;
  }
}

// The same categories when opening the device.
LineFault OpenFaultOf(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError: return LineFault::NoDevice;
    case QSerialPort::PermissionError: return LineFault::PermissionDenied;
    case QSerialPort::OpenError: return LineFault::InUse;
    case QSerialPort::UnsupportedOperationError: return LineFault::NoModemLines;
    default: return LineFault::Other;
  }
}

// The system's handle of an open port as a number: a descriptor on Unix, a
// HANDLE (a pointer) on Windows.
template <typename Handle>
std::intptr_t HandleNumber(Handle handle) {
  if constexpr (std::is_pointer_v<Handle>) {
    return reinterpret_cast<std::intptr_t>(handle);
  } else {
    return static_cast<std::intptr_t>(handle);
  }
}

}  // namespace

SerialLinePort::SerialLinePort(std::string deviceOverride, ConsoleDevices consoles)
    : deviceOverride_(std::move(deviceOverride)),
      consoles_(consoles ? std::move(consoles) : ConsoleDevices([] { return SystemConsoleDevices(); })) {}

SerialLinePort::~SerialLinePort() { Close(); }

bool SerialLinePort::isOpen() const { return port_ != nullptr && port_->isOpen(); }

void SerialLinePort::Close() {
  if (port_ != nullptr) port_->close();
  port_.reset();
  levels_.fill(std::nullopt);
  claim_.Release();
}

LineStatus SerialLinePort::Fail(const char* operation, LineFault fault, std::string reason) {
  Close();
  return LineStatus::Failed({device_, operation, fault, std::move(reason)});
}

LineStatus SerialLinePort::Open(const char* operation) {
  Close();
  if (const auto refused = claim_.Take(device_, consoles_)) {
    return Fail(operation, refused->fault, refused->reason);
  }
  port_ = std::make_unique<QSerialPort>();
  // The device's own name, looked up through the claim: Qt names its lock
  // file after it, so every link to one device shares one lock file, and a
  // path that is not UTF-8 (which Qt cannot hand to the system) never
  // reaches Qt.
  port_->setPortName(QString::fromStdString(claim_.systemPath()));
  port_->setFlowControl(QSerialPort::NoFlowControl);
  // No character is ever sent or read; the lines are all that is used, and
  // write-only keeps Qt from arming a read notifier.
  if (!port_->open(QIODevice::WriteOnly)) {
    const QSerialPort::SerialPortError error = port_->error();
    std::string reason = port_->errorString().toStdString();
    return Fail(operation, ClassifyOpenFailure(device_, OpenFaultOf(error)), std::move(reason));
  }
  if (const auto refused = claim_.Confirm(HandleNumber(port_->handle()), consoles_)) {
    return Fail(operation, refused->fault, refused->reason);
  }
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
  // PrecisePause runs on the steady clock and needs no set-up; one zero-length
  // pause pages its code in, so the first real pause of a transfer is not late.
  if (!PrecisePause(0.0)) {
    return LineStatus::Failed({device_, "TIMEINIT", LineFault::Other, "the steady clock failed"});
  }
  return LineStatus::Ok();
}

LineStatus SerialLinePort::DELAY(double milliseconds) {
  // Levels stay as set while pausing; the port is not touched.
  if (!PrecisePause(milliseconds)) {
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
  if (!Drive(line, level == 1)) {
    const QSerialPort::SerialPortError error = port_->error();
    std::string reason = port_->errorString().toStdString();
    return Fail(operation, LineFaultOf(error), std::move(reason));
  }
  known = level;
  return LineStatus::Ok();
}

bool SerialLinePort::Drive(LineOp line, bool set) {
  switch (line) {
    case LineOp::TXD: return port_->setBreakEnabled(set);  // break holds TXD at space: positive voltage
    case LineOp::RTS: return port_->setRequestToSend(set);
    case LineOp::DTR: return port_->setDataTerminalReady(set);
    default: return false;
  }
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
