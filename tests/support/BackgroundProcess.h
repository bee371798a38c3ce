#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace ics307 {

// A program that keeps running while the test talks to it (a server): its
// output is collected as it comes, the test waits for a line of it, and
// ends it with a signal. A process still running at destruction is killed.
class BackgroundProcess {
 public:
  // argv[0] is the program's path; `extraEnv` is added to this process's environment.
  explicit BackgroundProcess(const std::vector<std::string>& argv,
                             const ChildProcess::Environment& extraEnv = {});
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // The next line of standard output without its "\n"; empty when the
  // program ended first (or after a guard of many seconds against a hang).
  std::string ReadLine();
  // What it wrote to standard error so far.
  const std::string& errorOutput();
  // Stops reading the program's standard error, so that the pipe fills up
  // and the program's writes to it block, as when nobody reads a pipe; the
  // pipe is made as small as the system allows (one page). ResumeErrorOutput
  // reads it again; else it stays held until the program has ended (Wait).
  void HoldErrorOutput();
  void ResumeErrorOutput() { errHeld_ = false; }
  // Sends `signal` and returns at once (SIGSTOP and SIGCONT hold the
  // program still while the test sets something up).
  bool Signal(int signal) const;
  // Waits for the end (after a signal sent with Signal) and returns the
  // exit code and all of the output; killed after a guard against a hang.
  ChildProcess::Result Wait();
  // Sends `signal`, waits for the end and returns the exit code
  // (128 + signal number when it died of one) and all of its output.
  ChildProcess::Result Stop(int signal);

 private:
  // Reads what both pipes hold, waiting up to `timeoutMs` for something.
  void Collect(int timeoutMs);

  pid_t pid_ = -1;
  bool killed_ = false;
  bool errHeld_ = false;
  int out_ = -1;
  int err_ = -1;
  std::string outText_;
  std::size_t outRead_ = 0;  // how much of outText_ ReadLine has handed out
  std::string errText_;
};

}  // namespace ics307
