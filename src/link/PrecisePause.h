#pragma once

namespace ics307 {

// Pauses for at least `milliseconds` of steady-clock time and overshoots
// little. A plain sleep overshoots a 0.1 ms pause by about 0.09 ms at the
// median and by over 1 ms now and then, so the pause sleeps only through the
// part that a sleep can be trusted with and spins on the clock for the rest.
// Returns false for a negative or non-finite duration, without pausing.
bool PrecisePause(double milliseconds);

}  // namespace ics307
