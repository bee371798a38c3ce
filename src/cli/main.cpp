#include <cstdio>
#include <iostream>
#include <ostream>

#include "cli/Cli.h"
#include "cli/ExitCode.h"
#include "cli/ProgramArguments.h"
#include "cli/StandardStreams.h"
#include "text/CheckedOutput.h"

int main(int argc, char* argv[]) {
  ics307::WriteStandardStreamsAsBytes();
  ics307::CheckedOutput output(stdout);
  std::ostream out(&output);
  const int code = ics307::Cli().Run(ics307::ProgramArguments(argc, argv), out, std::cerr);
  if (output.Close()) return code;
  std::cerr << "ics307: cannot write the output: " << output.failure() << '\n';
  return ics307::kExitOutputFailed;
}
