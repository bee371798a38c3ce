#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ics307 {

// Runs a program and collects what it printed; for tests that exercise the
// real ics307 binary.
class ChildProcess {
 public:
  struct Result {
    int exitCode = -1;  // 128 + signal number when it died of a signal
    int killedBy = 0;   // that signal; 0 when it exited by itself
    std::string out;
    std::string err;
  };
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // argv[0] is the program's path; `extraEnv` is added to this process's
  // environment. A `stdoutFile` takes the child's standard output instead of
  // the pipe ("/dev/full" shows how it copes with output that cannot be written).
  static Result Run(const std::vector<std::string>& argv, const Environment& extraEnv = {},
                    const std::string& stdoutFile = {});

  // The same, but returns as soon as the program runs, so that a test can
  // act on it meanwhile (send it a signal); Finish() collects it.
  static ChildProcess Start(const std::vector<std::string>& argv, const Environment& extraEnv = {},
                            const std::string& stdoutFile = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child never finished is killed, so no test leaves one behind.
  ~ChildProcess();

  bool started() const { return pid_ > 0; }
  bool Signal(int signal) const;
  // Reads its output to the end and waits for it to exit.
  Result Finish();

 private:
  ChildProcess() = default;

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// Where `program` is on PATH, if anywhere.
std::optional<std::string> FindOnPath(const std::string& program);

}  // namespace ics307
