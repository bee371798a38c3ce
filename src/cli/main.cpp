/*
 * Runs the command line tool with the standard streams set to bytes. Output goes through a console
 * writer where ForConsole yields one, else through CheckedOutput on stdout. A write that fails
 * turns the exit code into kExitOutputFailed.
 */
#include <cstdio>
#include <iostream>
#include <memory>
#include <ostream>

#include "cli/Cli.h"
#include "cli/ConsoleWriter.h"
#include "cli/ExitCode.h"
#include "text/ProgramArguments.h"
#include "cli/StandardStreams.h"
#include "text/CheckedOutput.h"

int main(int argc, char* argv[]) {
  ics307::WriteStandardStreamsAsBytes();
  // A Windows console window shows the text as UTF-16; redirected output and
  // every POSIX terminal get the UTF-8 bytes.
  const std::unique_ptr<ics307::ConsoleWriter> consoleOut = ics307::ConsoleWriter::ForConsole(stdout);
  const std::unique_ptr<ics307::ConsoleWriter> consoleErr = ics307::ConsoleWriter::ForConsole(stderr);
  // The old buffer of std::cerr is kept so it can be put back before consoleErr is destroyed.
  std::streambuf* const standardErr = consoleErr ? std::cerr.rdbuf(consoleErr.get()) : nullptr;
  ics307::CheckedOutput output(stdout);
  std::ostream out(consoleOut ? static_cast<std::streambuf*>(consoleOut.get()) : &output);
  int code = ics307::Cli().Run(ics307::ProgramArguments(argc, argv), out, std::cerr);
  out.flush();
  // The console's failure is checked first; Close is reached whenever the console did not refuse
  // the text.
  if (consoleOut && consoleOut->failed()) {
    std::cerr << "ics307: cannot write the output: the console refused it\n";
    code = ics307::kExitOutputFailed;
  } else if (!output.Close()) {
    std::cerr << "ics307: cannot write the output: " << output.failure() << '\n';
    code = ics307::kExitOutputFailed;
  }
  // Restored before consoleErr goes out of scope, so std::cerr never keeps a freed buffer.
  if (consoleErr) {
    std::cerr.flush();
    std::cerr.rdbuf(standardErr);
  }
  return code;
}
