#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/LineCall.h"
#include "link/LinePort.h"
#include "serial/PortRefusal.h"
#include "serial/SerialDevice.h"
#include "serial/SerialPlatform.h"

namespace ics307 {

// The lines of a real serial port (SerialDevice), no flow control:
//   TXD 1/0 = break on/off, RTS = request to send, DTR = data terminal ready;
// level 1 asserts the line (positive voltage on the connector).
// Every failure names the port, the operation and the system's reason. A
// failed operation closes the port, and the next operation opens it again,
// so an adapter that was pulled out and plugged back in just works.
// The system console is never driven: a break there can reach SysRq. It is
// recognised by its device number on the very file that gets opened, before
// and after the one open (DeviceClaim), so a link switched after the check
// cannot lead to it.
// A setting that asks for the level its line already has, as last set
// through this open port, is skipped: on a USB adapter each one costs a
// control transfer of 1 to 5 ms. After every open the first setting of each
// line is made, since nothing is known of the levels then.
// Some drivers pass a change of RTS alone on to the adapter late or never
// (Windows' usbser.sys sends the lines only when DTR is written): for those,
// and for any port when asked (RewriteDtrAfterRts), every change of RTS is
// followed by writing DTR again at the level it has, so the chip's shift
// clock reaches the chip.
class SerialLinePort : public LinePort {
 public:
  // `deviceOverride` replaces what "COM1:" maps to (/dev/ttyUSB0, COM7).
  // `consoles` defaults to SystemConsoleDevices; it is asked at every check.
  explicit SerialLinePort(std::string deviceOverride = {}, ConsoleDevices consoles = {});
  ~SerialLinePort() override;
  SerialLinePort(const SerialLinePort&) = delete;
  SerialLinePort& operator=(const SerialLinePort&) = delete;

  LineStatus OPENCOM(std::string_view portName) override;
  LineStatus TIMEINIT() override;
  LineStatus DELAY(double milliseconds) override;
  LineStatus TXD(int level) override;
  LineStatus RTS(int level) override;
  LineStatus DTR(int level) override;

  // Writes DTR again after every change of RTS, whatever the driver.
  void RewriteDtrAfterRts(bool on) { rewriteAsked_ = on; }

  // The device OPENCOM resolved to; empty before OPENCOM.
  const std::string& device() const { return device_; }
  bool isOpen() const;

 private:
  LineStatus Open(const char* operation);
  LineStatus SetLine(LineOp line, int level);
  std::optional<int>& KnownLevel(LineOp line);
  LineStatus Fail(const char* operation, PortRefusal refusal);
  void Close();

  std::string deviceOverride_;
  ConsoleDevices consoles_;
  std::string device_;
  SerialDevice port_;
  // TXD, RTS, DTR as last set through the open port; empty: not set since the open.
  std::array<std::optional<int>, 3> levels_;
  bool rewriteAsked_ = false;
  bool rewriteDtr_ = false;  // for the open port: asked, or its driver needs it
};

}  // namespace ics307
