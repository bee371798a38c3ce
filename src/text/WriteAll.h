#pragma once

#include <string_view>

namespace ics307 {

// Writes all of `bytes` to the POSIX descriptor `fd`: a write cut short (a
// pipe, a signal after part of the bytes) goes on with the rest, one that a
// signal interrupted before it wrote anything (EINTR) is made again. False
// when a write fails, with errno as that write left it. POSIX only
// (WriteAll_unix.cpp): on Windows the files are written through handles.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace ics307
