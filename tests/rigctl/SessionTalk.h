#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FakeRigTarget.h"
#include "rigctl/RigModeState.h"
#include "rigctl/RigctlSession.h"

namespace ics307 {

// What one client heard in a whole conversation with a fresh server.
struct Conversation {
  std::string reply;
  bool close = false;
  std::vector<int> requests;  // kHz the chip was asked for, in order
  std::vector<Hz> dials;      // the Hz of those sets as sent: the dial under a mapping
};

// Feeds `input` to a fresh session on a chip that answers at once: whole,
// or one byte at a time as a slow network hands it over.
inline Conversation Talk(const std::string& input, bool bytewise = false,
                         const DialMapping& mapping = DialMapping(), bool fine = false) {
  FakeRigTarget target;
  target.dialMapping = mapping;
  target.fine = fine;
  RigModeState modes;
  RigctlSession session(target, modes);
  Conversation c;
  const auto feed = [&](std::string_view bytes) {
    const RigctlSession::Output out = session.Feed(bytes);
    c.reply += out.reply;
    c.close = c.close || out.close;
  };
  if (bytewise) {
    for (const char& byte : input) feed(std::string_view(&byte, 1));
  } else {
    feed(input);
  }
  c.requests = target.requests;
  c.dials = target.dials;
  return c;
}

}  // namespace ics307
