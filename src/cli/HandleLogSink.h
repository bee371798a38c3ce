#pragma once

#include <memory>

#include "cli/LogSink.h"

namespace ics307 {

class ConsoleWriter;

// Standard error's own handle as a log sink (Windows). A pipe nobody reads
// or a console on hold blocks the write, and the writer's thread with it,
// but no lock of the C runtime: the program's exit flushes every stream, and
// a write through stdio that never returns would hold stderr's lock and keep
// the program from ever ending. A console gets the text as UTF-16 (as the
// program's other output), a file or a pipe the UTF-8 bytes. Windows cannot
// tell whether a pipe takes more, so WaitWritable says yes at once.
class HandleLogSink : public LogSink {
 public:
  HandleLogSink();
  ~HandleLogSink() override;
  HandleLogSink(const HandleLogSink&) = delete;
  HandleLogSink& operator=(const HandleLogSink&) = delete;

  bool WaitWritable(std::chrono::milliseconds) override { return true; }
  bool Write(std::string_view line) override;

 private:
  void* handle_;  // HANDLE
  std::unique_ptr<ConsoleWriter> console_;
};

}  // namespace ics307
