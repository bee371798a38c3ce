// libFuzzer target: any bytes a network client can send to the rigctld
// server, in pieces of any size, perhaps ending in a half-close. The session
// must neither crash nor hang, nor hold more than one line's worth of unread
// bytes unless it asked its owner to stop reading, nor more than its bound of
// unanswered commands plus one line's; every reply ends in "\n", every status
// is one of Hamlib's codes this server uses, only valid requests reach the
// chip, and nothing is answered after a close.
//
// The first byte steers the fake chip: bit 0 holds outcomes until the next
// piece arrives (as the retune engine does), bits 1..3 fail every n-th set,
// bit 4 ends the input with a half-close, bit 5 turns fine tuning on (the
// Hz of a set go to the search as they are). The second byte is the size of the
// pieces the rest is fed in; a piece is held back while the session asks the
// owner to stop reading, as the server does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "rigctl/RigModeState.h"
#include "rigctl/RigTarget.h"
#include "rigctl/RigctlSession.h"
#include "chip/RequestRange.h"

namespace {

class ScriptedTarget : public ics307::RigTarget {
 public:
  ScriptedTarget(bool deferred, int failEvery, bool fine)
      : deferred_(deferred), failEvery_(failEvery), fine_(fine) {}

  void SetHz(ics307::Hz hz, Completion done) override {
    const bool valid = fine_ ? ics307::IsValidRequest(hz)
                             : hz >= ics307::Hz(0) &&
                                   ics307::IsValidRequest(ics307::RoundedToKHz(hz));
    if (!valid) std::abort();
    ++count_;
    const bool fail = failEvery_ > 0 && count_ % failEvery_ == 0;
    const ics307::SetResult result =
        fail ? ics307::SetResult::Failed("fuzzed failure") : ics307::SetResult::Programmed();
    current_ = hz;
    if (deferred_) {
      held_.emplace_back(result, std::move(done));
    } else {
      done(result);
    }
  }

  ics307::Hz CurrentHz() override { return current_; }
  bool fineTuning() override { return fine_; }

  std::size_t held() const { return held_.size(); }

  void ReleaseAll() {
    while (!held_.empty()) {
      auto [result, done] = std::move(held_.front());
      held_.pop_front();
      done(result);
    }
  }

 private:
  bool deferred_;
  int failEvery_;
  bool fine_;
  int count_ = 0;
  ics307::Hz current_;
  std::deque<std::pair<ics307::SetResult, Completion>> held_;
};

bool IsKnownStatus(std::string_view line) {
  return line == "RPRT 0" || line == "RPRT -1" || line == "RPRT -4" || line == "RPRT -6";
}

void CheckReply(const std::string& reply) {
  if (!reply.empty() && reply.back() != '\n') std::abort();
  std::size_t start = 0;
  while (start < reply.size()) {
    const std::size_t end = reply.find('\n', start);
    const std::string_view line(reply.data() + start, end - start);
    if (line.rfind("RPRT", 0) == 0 && !IsKnownStatus(line)) std::abort();
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  using ics307::RigctlSession;
  ScriptedTarget target((data[0] & 1) != 0, (data[0] >> 1) & 7, (data[0] & 0x20) != 0);
  const bool halfClose = (data[0] & 0x10) != 0;
  const std::size_t piece = static_cast<std::size_t>(data[1]) + 1;
  ics307::RigModeState modes;
  RigctlSession session(target, modes);
  bool closed = false;
  const auto check = [&](RigctlSession::Output out) {
    const RigctlSession::Output later = session.Take();
    out.reply += later.reply;
    if (closed && !out.reply.empty()) std::abort();
    CheckReply(out.reply);
    closed = closed || out.close || later.close;
    if (!closed && !session.readPaused() &&
        session.buffered() > RigctlSession::kMaxLineBytes + 1) {  // + a "\r" of "\r\n"
      std::abort();
    }
    // Read-ahead stops at the bound, after the line it was in: at most one
    // line of commands more, one a byte in a run of letters ("fff...").
    if (session.unanswered() > RigctlSession::kMaxUnanswered + RigctlSession::kMaxLineBytes) {
      std::abort();
    }
  };
  for (std::size_t at = 2; at < size && !closed;) {
    if (session.readPaused()) {
      // The owner reads no more until the held outcomes have come.
      if (target.held() == 0) break;
      target.ReleaseAll();
      check(session.Take());
      continue;
    }
    const std::size_t n = std::min(piece, size - at);
    check(session.Feed(std::string_view(reinterpret_cast<const char*>(data + at), n)));
    at += n;
    target.ReleaseAll();
    check(session.Take());
  }
  if (halfClose && !closed) {
    check(session.EndOfInput());
    while (!closed && target.held() > 0) {
      target.ReleaseAll();
      check(session.Take());
    }
    if (!closed) std::abort();  // every reply given, the session must ask to close
  }
  return 0;
}
