#pragma once

#include <string>
#include <string_view>

#include "chip/DialMapping.h"

namespace ics307 {

// The reply to \dump_caps, without its header or status: the capability
// listing in the layout Hamlib 4.5's rigctld prints (tests/dumpcaps.c), with
// this device's values. Loggers read it line by line: CQRLOG, for one, reads
// "Can get VFO:", "Can set Power Stat:", "Can send Morse:" and waits for
// "Can send Voice:" before it polls.
std::string_view DumpCapsText();
// The same under a mapping: the receive range is its dial range, low end
// first. Under the identity it is DumpCapsText() byte for byte.
std::string DumpCapsText(const DialMapping& mapping);

}  // namespace ics307
