#pragma once

#include <string_view>

namespace ics307 {

// The reply to \dump_caps, without its header or status: the capability
// listing in the layout Hamlib 4.5's rigctld prints (tests/dumpcaps.c), with
// this device's values. Loggers read it line by line: CQRLOG, for one, reads
// "Can get VFO:", "Can set Power Stat:", "Can send Morse:" and waits for
// "Can send Voice:" before it polls.
std::string_view DumpCapsText();

}  // namespace ics307
