#pragma once

#include <string_view>

#include "chip/DialMapping.h"
#include "chip/RequestArgument.h"

namespace ics307 {

// A dial frequency as a user types it or the settings file keeps it: the
// forms of a request (whole kHz; with `fine` up to three decimals), held to
// the mapping's dial range instead of the chip's 2000..30000 kHz. A dial
// outside the range is refused with the mapping's message, which names the
// dial and the CLK2 it would need. Under the identity this is
// ParseRequestArgument, message for message. Safe for any input, however
// long or strange.
RequestArgument ParseDialArgument(std::string_view text, bool fine, const DialMapping& mapping);

}  // namespace ics307
