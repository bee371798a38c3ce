#pragma once

namespace ics307 {

// The pause between two line settings on a real serial port: at least
// `milliseconds`, overshooting little, and never a sleep for the 0.1 ms
// pauses of a transfer. On POSIX the core's PrecisePause (a spin on the
// steady clock); on Windows a spin on QueryPerformanceCounter, since every
// sleep there (Sleep, and std::this_thread::sleep_until under MinGW, which
// is built on it) lasts 1.1 ms at best and up to a 15.6 ms timer tick.
// Returns false for a negative or non-finite duration, without pausing.
bool PortPause(double milliseconds);

}  // namespace ics307
