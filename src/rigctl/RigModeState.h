#pragma once

#include "rigctl/RigModes.h"

namespace ics307 {

// The mode, the passband and the mode lock of one server, shared by all of
// its clients as rigctld shares them across its connections: what one client
// sets with `M` every client reads with `m`. The chip has none of them; they
// are remembered so that the answers stay consistent.
struct RigModeState {
  // What `M MODE 0` sets and what a fresh server answers: one 3 kHz
  // passband, the only filter \dump_state lists.
  static constexpr int kNormalPassbandHz = 3000;

  RigModeBit mode = kRigModeUsb;  // what digital-mode programs run in
  int passbandHz = kNormalPassbandHz;
  // \set_lock_mode 1: `M` is answered RPRT 0 and changes nothing, as with
  // rigctld, until \set_lock_mode 0.
  bool locked = false;
};

}  // namespace ics307
