#include "serial/SerialDevice.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "serial/DeviceClaim.h"
#include "serial/PortLockFile.h"

namespace ics307 {
namespace {

// What an errno from a line setting on an open port means to the user.
LineFault LineFaultOfErrno(int error) {
  switch (error) {
    case ENOTTY:
    case EINVAL: return LineFault::NoModemLines;  // a pseudo-terminal, a plain tty
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOENT:
    case EAGAIN:
    case EBADF: return LineFault::DeviceLost;  // the adapter was pulled out
    case EACCES:
    case EPERM: return LineFault::PermissionDenied;
    default: return LineFault::Other;
  }
}

PortRefusal LineFailure(int error) { return {LineFaultOfErrno(error), std::strerror(error)}; }

// Raw, no flow control of any kind: RTS and DTR follow the program alone,
// and no character is read or sent. CLOCAL: no wait for a carrier.
termios RawWithoutFlowControl(termios settings) {
  ::cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  return settings;
}

}  // namespace

struct SerialDevice::Handle {
  DeviceClaim claim;
  PortLockFile lockFile;
  termios before {};  // the device's settings at the open, put back at the close
};

SerialDevice::SerialDevice() = default;
SerialDevice::~SerialDevice() { Close(); }

bool SerialDevice::isOpen() const { return handle_ != nullptr; }

std::optional<PortRefusal> SerialDevice::Open(const std::string& path,
                                              const ConsoleDevices& consoles) {
  Close();
  auto handle = std::make_unique<Handle>();
  if (auto refused = handle->claim.Take(path, consoles)) return refused;
  if (auto refused = handle->lockFile.Take(handle->claim.systemPath())) return refused;
  const int fd = handle->claim.descriptor();
  if (::tcgetattr(fd, &handle->before) != 0) {
    const int error = errno;
    // A character device that is no terminal at all (ENOTTY).
    return PortRefusal{error == ENOTTY ? LineFault::NotASerialDevice : LineFaultOfErrno(error),
                       std::strerror(error)};
  }
  // No other program (but root) may open the device until it is closed.
  // Not every driver knows it; the flock of the claim holds either way.
  (void)::ioctl(fd, TIOCEXCL);
  const termios raw = RawWithoutFlowControl(handle->before);
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    const int error = errno;
    (void)::ioctl(fd, TIOCNXCL);
    return LineFailure(error);
  }
  handle_ = std::move(handle);
  return std::nullopt;
}

std::optional<PortRefusal> SerialDevice::Drive(LineOp line, bool asserted) {
  if (handle_ == nullptr) return PortRefusal{LineFault::NotOpen, "the port is not open"};
  const int fd = handle_->claim.descriptor();
  int result = -1;
  if (line == LineOp::TXD) {
    // A break holds TXD at space: positive voltage on the connector.
    result = ::ioctl(fd, asserted ? TIOCSBRK : TIOCCBRK);
  } else {
    int bits = line == LineOp::RTS ? TIOCM_RTS : TIOCM_DTR;
    result = ::ioctl(fd, asserted ? TIOCMBIS : TIOCMBIC, &bits);
  }
  if (result != 0) return LineFailure(errno);
  return std::nullopt;
}

void SerialDevice::Close() {
  if (handle_ == nullptr) return;
  const int fd = handle_->claim.descriptor();
  // Best effort: a device that is gone takes neither.
  (void)::tcsetattr(fd, TCSANOW, &handle_->before);
  (void)::ioctl(fd, TIOCNXCL);
  handle_->claim.Release();
  handle_->lockFile.Release();
  handle_.reset();
}

}  // namespace ics307
