#pragma once

// The command line run in-process, as main() would run it: "ics307" first,
// then `args`; what it printed and the exit code it returned.
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace ics307 {

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// On `cli`: the user's settings file, or another (tests).
inline Outcome RunCli(const std::vector<std::string>& args, const Cli& cli = Cli()) {
  std::vector<std::string> arguments{"ics307"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::ostringstream out, err;
  const int code = cli.Run(arguments, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace ics307
