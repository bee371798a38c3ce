#pragma once

#include <string>
#include <string_view>

namespace ics307 {

// The SHA-256 digest of `bytes` (FIPS 180-4) as 64 lower-case hex digits:
// a fingerprint of long outputs the tests compare with a recorded one.
std::string Sha256Hex(std::string_view bytes);

}  // namespace ics307
