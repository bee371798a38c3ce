#include "text/WriteAll.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace ics307 {
namespace {

std::atomic<int> signalsCaught{0};

void CountSignal(int) { signalsCaught.fetch_add(1); }

// SIGUSR1 caught without SA_RESTART, so that it interrupts a blocked write:
// one that has written nothing fails with EINTR, one that has written part
// returns short. The old handling comes back with the test's end.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    EXPECT_EQ(::sigaction(SIGUSR1, &action, &old_), 0);
  }
  ~InterruptingSignal() { ::sigaction(SIGUSR1, &old_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  struct sigaction old_ {};
};

struct Pipe {
  Pipe() {
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    (void)::fcntl(fds[1], F_SETPIPE_SZ, 4096);  // the smallest: most writes block
  }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int fds[2] = {-1, -1};
};

// Far more than the pipe holds: the writer blocks again and again while the
// reader takes a piece at a time and, after each, interrupts it with a
// signal. Every byte arrives, once and in order.
TEST(WriteAll, GoesOnAfterShortWritesAndSignalsUntilEveryByteIsWritten) {
  const InterruptingSignal interrupting;
  Pipe pipe;
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  std::atomic<bool> writing{true};
  bool written = false;
  int writeErrno = 0;
  std::thread writer([&] {
    written = WriteAll(pipe.fds[1], bytes);
    writeErrno = errno;
    writing = false;
    ::close(pipe.fds[1]);
    pipe.fds[1] = -1;
  });
  const pthread_t writerThread = writer.native_handle();
  std::string received;
  char piece[1024];
  int readErrno = 0;
  for (;;) {
    const ssize_t n = ::read(pipe.fds[0], piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readErrno = errno;
    if (n <= 0) break;  // the writer's end closed, or reading failed
    received.append(piece, static_cast<std::size_t>(n));
    if (writing) ::pthread_kill(writerThread, SIGUSR1);
  }
  ::close(pipe.fds[0]);  // a writer still blocked fails now
  pipe.fds[0] = -1;
  writer.join();
  EXPECT_EQ(readErrno, 0) << std::strerror(readErrno);
  EXPECT_TRUE(written) << std::strerror(writeErrno);
  EXPECT_EQ(received.size(), bytes.size());
  EXPECT_TRUE(received == bytes) << "the bytes arrived changed or out of order";
  EXPECT_GT(signalsCaught.load(), 0);
}

TEST(WriteAll, FailsWithTheWritesErrno) {
  Pipe pipe;
  errno = 0;
  EXPECT_FALSE(WriteAll(pipe.fds[0], "x"));  // the end of the pipe that only reads
  EXPECT_EQ(errno, EBADF);
}

TEST(WriteAll, WritesNothingForNoBytes) {
  EXPECT_TRUE(WriteAll(-1, ""));
}

}  // namespace
}  // namespace ics307
