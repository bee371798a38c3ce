#pragma once

#include <cstdint>
#include <vector>

namespace ics307 {

// The programming word the default search sends for `khz`, as a value the
// emulator's latches and LineLog's replay report.
std::uint32_t WordFor(int khz);

// True when `words` are words of `requests` in their order; a request may be
// missing, as a newer one replaced it before it was sent.
bool InRequestOrder(const std::vector<std::uint32_t>& words, const std::vector<int>& requests);

}  // namespace ics307
