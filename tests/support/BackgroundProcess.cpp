#include "BackgroundProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace ics307 {
namespace {

// Only a hang guard: ReadLine returns as soon as a line is there.
constexpr auto kGuard = std::chrono::seconds(30);

bool ReadInto(int& fd, std::string& sink) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    sink.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  ::close(fd);
  fd = -1;
  return false;
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv,
                                     const ChildProcess::Environment& extraEnv) {
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    for (const auto& [name, value] : extraEnv) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  out_ = outPipe[0];
  err_ = errPipe[0];
}

BackgroundProcess::~BackgroundProcess() {
  if (pid_ > 0) Stop(SIGKILL);
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

void BackgroundProcess::HoldErrorOutput() {
  errHeld_ = true;
  if (err_ >= 0) ::fcntl(err_, F_SETPIPE_SZ, 4096);
}

void BackgroundProcess::Collect(int timeoutMs) {
  pollfd fds[2] = {{out_, POLLIN, 0}, {errHeld_ ? -1 : err_, POLLIN, 0}};
  if (::poll(fds, 2, timeoutMs) <= 0) return;
  if (fds[0].revents != 0 && out_ >= 0) ReadInto(out_, outText_);
  if (fds[1].revents != 0 && err_ >= 0) ReadInto(err_, errText_);
}

std::string BackgroundProcess::ReadLine() {
  const auto deadline = std::chrono::steady_clock::now() + kGuard;
  for (;;) {
    const std::size_t end = outText_.find('\n', outRead_);
    if (end != std::string::npos) {
      std::string line = outText_.substr(outRead_, end - outRead_);
      outRead_ = end + 1;
      return line;
    }
    if (out_ < 0 || std::chrono::steady_clock::now() > deadline) return {};
    Collect(100);
  }
}

const std::string& BackgroundProcess::errorOutput() {
  while (err_ >= 0 && !errHeld_) {
    pollfd p{err_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !ReadInto(err_, errText_)) break;
  }
  return errText_;
}

bool BackgroundProcess::Signal(int signal) const { return pid_ > 0 && ::kill(pid_, signal) == 0; }

ChildProcess::Result BackgroundProcess::Stop(int signal) {
  if (pid_ <= 0) return {};
  ::kill(pid_, signal);
  if (signal == SIGKILL) killed_ = true;
  return Wait();
}

ChildProcess::Result BackgroundProcess::Wait() {
  ChildProcess::Result result;
  if (pid_ <= 0) return result;
  // A program that does not end is killed after the guard, so the test
  // fails on its exit code instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + kGuard;
  int status = 0;
  bool reaped = false;
  while (out_ >= 0 || err_ >= 0) {
    Collect(100);
    // A held standard error is read once the program has ended.
    if (errHeld_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped = true;
      errHeld_ = false;
    }
    if (!killed_ && std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      killed_ = true;
    }
  }
  if (!reaped) ::waitpid(pid_, &status, 0);
  pid_ = -1;
  result.exitCode = ExitCode(status);
  result.out = outText_;
  result.err = errText_;
  return result;
}

}  // namespace ics307
