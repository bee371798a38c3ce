#pragma once

namespace ics307 {

// Makes standard output and standard error carry the program's bytes as
// they are. The C runtime on Windows opens them in text mode, which turns
// every "\n" into "\r\n": `ics307 table > table.csv` would then differ from
// the same command on Linux, and a program reading the output through a
// pipe would see a CR at the end of every line. POSIX streams have no text
// mode; there it does nothing. Call it before anything is written.
void WriteStandardStreamsAsBytes();

}  // namespace ics307
