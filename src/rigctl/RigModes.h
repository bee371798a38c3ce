#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ics307 {

// Hamlib's operating modes as radio programs name them in `M MODE PASSBAND`
// and read them back from `m`. The chip has no modes; the server remembers
// the one a client set so that every client reads a consistent answer.
//
// A mode is its rig_mode_t bit (Hamlib's include/hamlib/rig.h, RIG_MODE_*).
// The names are those of Hamlib's src/misc.c (mode_str, as in Hamlib 4.5):
// a few modes have two names (PKTFM and FM-D, CWR and CW-R, ...); `m`
// answers with the first, as rig_strrmode does, so `M PKTFM 0` reads back
// as FM-D on rigctld as here. Names are case-sensitive, as in Hamlib.
using RigModeBit = std::uint64_t;

inline constexpr RigModeBit kRigModeUsb = 0x4;  // RIG_MODE_USB

// The mode a name stands for; nothing for a name Hamlib does not know.
std::optional<RigModeBit> ParseRigMode(std::string_view name);

// The name `m` answers for `mode` (a single bit this table knows), e.g. "FM-D".
std::string_view RigModeName(RigModeBit mode);

// Every mode the server accepts, one bit each: what \dump_state lists.
RigModeBit AllRigModes();

// "AM CW USB ... " in bit order, each name followed by a blank, as Hamlib's
// rig_sprintf_mode lists a set of modes.
std::string_view RigModeList();

}  // namespace ics307
