#include "serial/SerialDevice.h"

#include <windows.h>

#include "serial/PortName.h"
#include "text/WindowsErrorText.h"

namespace ics307 {
namespace {

// What a Win32 error from opening a COM port means to the user. Windows
// opens a COM port for one program only: access denied nearly always means
// another program has it.
LineFault OpenFaultOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST: return LineFault::NoDevice;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: return LineFault::InUse;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return LineFault::NotASerialDevice;
    case ERROR_GEN_FAILURE:
    case ERROR_DEVICE_REMOVED: return LineFault::DeviceLost;
    default: return LineFault::Other;
  }
}

// The same for a line setting on an open port.
LineFault LineFaultOf(DWORD error) {
  switch (error) {
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER: return LineFault::NoModemLines;
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_OPERATION_ABORTED:
    case ERROR_NOT_READY:
    case ERROR_INVALID_HANDLE:
    case ERROR_FILE_NOT_FOUND: return LineFault::DeviceLost;
    case ERROR_ACCESS_DENIED: return LineFault::PermissionDenied;
    default: return LineFault::Other;
  }
}

PortRefusal Refusal(LineFault fault, DWORD error) { return {fault, WindowsErrorText(error)}; }

// No flow control of any kind: DTR and RTS are left to EscapeCommFunction
// alone, and nothing held back by CTS, DSR or XON/XOFF.
DCB WithoutFlowControl(DCB dcb) {
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fTXContinueOnXoff = TRUE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
  return dcb;
}

DWORD EscapeFor(LineOp line, bool asserted) {
  switch (line) {
    case LineOp::TXD: return asserted ? SETBREAK : CLRBREAK;
    case LineOp::RTS: return asserted ? SETRTS : CLRRTS;
    default: return asserted ? SETDTR : CLRDTR;
  }
}

// The settings to put back at the close: those of the open, but DTR as it
// is unless it is known to be high. DTR is the chip's strobe: the
// DTR_CONTROL_ENABLE (or _HANDSHAKE) a port has at the open would raise it
// here, and the chip would latch whatever its shift register holds, after a
// word broken off the old one with a few new bits in it. A fall is
// harmless: the chip only latches on the rise.
DCB SettingsToRestore(DCB before, bool dtrHigh) {
  if (!dtrHigh) before.fDtrControl = DTR_CONTROL_DISABLE;
  return before;
}

}  // namespace

struct SerialDevice::Handle {
  HANDLE port = INVALID_HANDLE_VALUE;
  DCB before {};          // the port's settings at the open, put back at the close
  bool dtrHigh = false;  // set high and not lowered since: only then may the close leave it high
};

SerialDevice::SerialDevice() = default;
SerialDevice::~SerialDevice() { Close(); }

bool SerialDevice::isOpen() const { return handle_ != nullptr; }

std::optional<PortRefusal> SerialDevice::Open(const std::string& path, const ConsoleDevices&) {
  // A COM port is never a console on Windows: there is no break to fear.
  Close();
  // "NUL", a file or a printer would open, and only fail later or not at all.
  if (!IsWindowsPortName(path)) {
    return PortRefusal{LineFault::NotASerialDevice,
                       "not a COM port name (COM1..COM256, or one name in the device namespace "
                       "as \\\\.\\CNCA0)"};
  }
  const std::wstring name = WideFromUtf8(Win32DevicePath(path));
  const HANDLE port = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return Refusal(OpenFaultOf(error), error);
  }
  auto handle = std::make_unique<Handle>();
  handle->port = port;
  handle->before.DCBlength = sizeof(DCB);
  if (!::GetCommState(port, &handle->before)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(port);
    // A device that is no serial port (a printer, a file) has no comm state.
    const LineFault fault = error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED
                                ? LineFault::NotASerialDevice
                                : LineFaultOf(error);
    return Refusal(fault, error);
  }
  DCB wanted = WithoutFlowControl(handle->before);
  if (!::SetCommState(port, &wanted)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(port);
    return Refusal(LineFaultOf(error), error);
  }
  handle_ = std::move(handle);
  return std::nullopt;
}

std::optional<PortRefusal> SerialDevice::Drive(LineOp line, bool asserted) {
  if (handle_ == nullptr) return PortRefusal{LineFault::NotOpen, "the port is not open"};
  // A failed setting of DTR leaves its level unknown: not high, for the close.
  if (line == LineOp::DTR) handle_->dtrHigh = false;
  if (!::EscapeCommFunction(handle_->port, EscapeFor(line, asserted))) {
    const DWORD error = ::GetLastError();
    return Refusal(LineFaultOf(error), error);
  }
  if (line == LineOp::DTR) handle_->dtrHigh = asserted;
  return std::nullopt;
}

void SerialDevice::Close() {
  if (handle_ == nullptr) return;
  // Best effort: a port that is gone takes nothing.
  DCB restored = SettingsToRestore(handle_->before, handle_->dtrHigh);
  (void)::SetCommState(handle_->port, &restored);
  ::CloseHandle(handle_->port);
  handle_.reset();
}

}  // namespace ics307
