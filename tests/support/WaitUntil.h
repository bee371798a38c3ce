#pragma once

#include <functional>

namespace ics307 {

// Polls `done` every millisecond until it holds; false after 30 s, a guard
// that only stops a hang (a test waiting for a child's log line or reply).
bool WaitUntil(const std::function<bool()>& done);

}  // namespace ics307
