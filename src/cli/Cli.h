#pragma once

#include <QStringList>

#include <iosfwd>

namespace ics307 {

// The ics307 command line: plan, table, set and ports. Parses the arguments
// (the first one is the program's name), runs the command and returns an
// ExitCode; it never ends the process itself, so it can run inside tests.
class Cli {
 public:
  int Run(const QStringList& arguments, std::ostream& out, std::ostream& err) const;
};

}  // namespace ics307
