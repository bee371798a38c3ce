// Preloaded into ics307 by the tests (LD_PRELOAD). A pseudo-terminal has no
// modem-control lines: the kernel answers TIOCMBIS/TIOCMGET with ENOTTY. For
// the one pseudo-terminal named in ICS307_FAKE_LINES_DEVICE this library
// answers the line ioctls itself, as a serial port would:
//   RTS, DTR  TIOCMBIS / TIOCMBIC / TIOCMSET / TIOCMGET
//   TXD       TIOCSBRK (break on = level 1) / TIOCCBRK
// Every line setting is appended to the file ICS307_FAKE_LINES_LOG as
//   <CLOCK_MONOTONIC ns> <TXD|RTS|DTR> <0|1>
// and ICS307_FAKE_LINES_FAIL_AT=k makes the k-th line setting since the
// variable was last changed fail with EIO, as when a USB adapter is pulled
// out. ICS307_FAKE_LINES_LATENCY_US=n makes every line setting take n
// microseconds longer, as a USB serial adapter does, where each change is a
// USB control transfer: about 1000 (FTDI, CP210x, CH340 on Linux) to 4000-5000
// (PL2303, Windows). ICS307_FAKE_LINES_GATE=path holds the transfer: while
// that file exists, every line setting, once logged, waits for it to go, so
// a test knows a transfer has begun (its log is not empty) and that it
// cannot end before the test removes the file. With
// ICS307_FAKE_LINES_GATE_FROM=k the settings before the k-th of the process
// pass, and the k-th is held: a test knows the transfer is k settings in.
// Every other file descriptor and request goes to the real ioctl.
// A program that sets the lines with TIOCMSET (wine does, for every
// EscapeCommFunction: TIOCMGET, then TIOCMSET with both bits) writes RTS and
// DTR each time, and both are logged: one of them at the level it already
// had, which is no edge. So that a test can still tell what the program
// asked for, ICS307_FAKE_LINES_CALLS names a file that gets one line per
// line-setting call, after it took effect:
//   <CLOCK_MONOTONIC ns> <TIOCMSET|TIOCMBIS|TIOCMBIC|TIOCSBRK|TIOCCBRK> <TXD> <RTS> <DTR>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using IoctlFn = int (*)(int, unsigned long, ...);

// A serial port's lines after open(2): the kernel raises DTR and RTS; no break.
int gRts = 1;
int gDtr = 1;
int gTxd = 0;
long gLineOps = 0;

IoctlFn RealIoctl() {
  static IoctlFn real = reinterpret_cast<IoctlFn>(dlsym(RTLD_NEXT, "ioctl"));
  return real;
}

bool IsFakedDevice(int fd) {
  const char* device = std::getenv("ICS307_FAKE_LINES_DEVICE");
  if (device == nullptr || *device == '\0') return false;
  struct stat want {};
  struct stat have {};
  if (::stat(device, &want) != 0 || ::fstat(fd, &have) != 0) return false;
  return S_ISCHR(have.st_mode) && S_ISCHR(want.st_mode) && have.st_rdev == want.st_rdev;
}

std::int64_t MonotonicNs() {
  timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void Append(const char* variable, const char* text, int n) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == '\0') return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (n > 0) {
    const ssize_t written = ::write(fd, text, static_cast<size_t>(n));
    (void)written;
  }
  ::close(fd);
}

void Log(const char* line, int level) {
  char text[96];
  const int n = std::snprintf(text, sizeof text, "%lld %s %d\n",
                              static_cast<long long>(MonotonicNs()), line, level);
  Append("ICS307_FAKE_LINES_LOG", text, n);
}

void LogCall(const char* request) {
  char text[96];
  const int n = std::snprintf(text, sizeof text, "%lld %s %d %d %d\n",
                              static_cast<long long>(MonotonicNs()), request, gTxd, gRts, gDtr);
  Append("ICS307_FAKE_LINES_CALLS", text, n);
}

// The adapter's answer comes once its control transfer is done. A sleep
// overshoots by about 0.09 ms at the median (sleep_for(100 us) lasts about
// 0.19 ms), so only the part beyond the last half millisecond is slept and
// the rest is spun on the clock.
// A signal does not cut it short: the spin runs on to the deadline.
void AdapterLatency() {
  const char* text = std::getenv("ICS307_FAKE_LINES_LATENCY_US");
  const long us = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  if (us <= 0) return;
  const std::int64_t until = MonotonicNs() + static_cast<std::int64_t>(us) * 1000;
  constexpr std::int64_t kSpinNs = 500000;
  const std::int64_t sleepNs = until - MonotonicNs() - kSpinNs;
  if (sleepNs > 0) {
    const timespec nap{static_cast<time_t>(sleepNs / 1000000000), static_cast<long>(sleepNs % 1000000000)};
    ::nanosleep(&nap, nullptr);
  }
  while (MonotonicNs() < until) {
  }
}

// Waits while the gate file exists, from the k-th line setting of the
// process on when ICS307_FAKE_LINES_GATE_FROM=k. A wait for the test's own
// step, not a timing: the millisecond naps only keep the check from spinning.
void HoldAtGate() {
  static long settings = 0;  // the line settings made so far, this one included
  ++settings;
  const char* gate = std::getenv("ICS307_FAKE_LINES_GATE");
  if (gate == nullptr || *gate == '\0') return;
  const char* from = std::getenv("ICS307_FAKE_LINES_GATE_FROM");
  if (from != nullptr && settings < std::strtol(from, nullptr, 10)) return;
  const timespec nap{0, 1000000};
  while (::access(gate, F_OK) == 0) ::nanosleep(&nap, nullptr);
}

// True when this line setting is the one chosen to fail. The count starts
// again whenever the variable changes, so a process that runs many transfers
// (the window's tests) can aim at the k-th setting of the next one.
bool FailThisOne() {
  static char lastSeen[32] = "";
  const char* k = std::getenv("ICS307_FAKE_LINES_FAIL_AT");
  const char* now = k != nullptr ? k : "";
  if (std::strncmp(now, lastSeen, sizeof lastSeen - 1) != 0) {
    std::snprintf(lastSeen, sizeof lastSeen, "%s", now);
    gLineOps = 0;
  }
  ++gLineOps;
  return k != nullptr && std::strtol(k, nullptr, 10) == gLineOps;
}

void SetModemBits(int bits, bool on) {
  if ((bits & TIOCM_RTS) != 0) {
    gRts = on ? 1 : 0;
    Log("RTS", gRts);
  }
  if ((bits & TIOCM_DTR) != 0) {
    gDtr = on ? 1 : 0;
    Log("DTR", gDtr);
  }
}

int FakeLines(unsigned long request, void* arg) {
  switch (request) {
    case TIOCMGET: {
      int bits = (gRts != 0 ? TIOCM_RTS : 0) | (gDtr != 0 ? TIOCM_DTR : 0);
      std::memcpy(arg, &bits, sizeof bits);
      return 0;
    }
    case TIOCMBIS:
    case TIOCMBIC:
    case TIOCMSET: {
      AdapterLatency();
      if (FailThisOne()) break;
      int bits = 0;
      std::memcpy(&bits, arg, sizeof bits);
      if (request == TIOCMSET) {
        gRts = (bits & TIOCM_RTS) != 0 ? 1 : 0;
        gDtr = (bits & TIOCM_DTR) != 0 ? 1 : 0;
        Log("RTS", gRts);
        Log("DTR", gDtr);
      } else {
        SetModemBits(bits, request == TIOCMBIS);
      }
      LogCall(request == TIOCMSET ? "TIOCMSET" : request == TIOCMBIS ? "TIOCMBIS" : "TIOCMBIC");
      HoldAtGate();
      return 0;
    }
    case TIOCSBRK:
    case TIOCCBRK:
      AdapterLatency();
      if (FailThisOne()) break;
      gTxd = request == TIOCSBRK ? 1 : 0;
      Log("TXD", gTxd);
      LogCall(request == TIOCSBRK ? "TIOCSBRK" : "TIOCCBRK");
      HoldAtGate();
      return 0;
    default:
      return -2;  // not a line request: the real ioctl handles it
  }
  errno = EIO;
  return -1;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) __THROW {
  va_list args;
  va_start(args, request);
  void* arg = va_arg(args, void*);
  va_end(args);
  if (IsFakedDevice(fd)) {
    const int result = FakeLines(request, arg);
    if (result != -2) return result;
  }
  IoctlFn real = RealIoctl();
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd, request, arg);
}
