#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rigctl/RigModeState.h"
#include "rigctl/RigTarget.h"
#include "rigctl/RigctlCommand.h"
#include "text/LifeToken.h"

namespace ics307 {

// One client's conversation in Hamlib's rigctld protocol: it is fed the bytes
// as they arrive, in pieces of any size, and hands back the replies, each
// line ending in "\n". It never blocks and never reads a socket; the server
// owns those.
//
// A line may hold several commands ("+f +m +v", or a run of letters "fmv"),
// each answered in the form its prefix asks for. Replies go out strictly in
// the order of the commands.
// A set is handed to the target as soon as it is read, and the session reads
// on: the target keeps only the newest waiting request, so an older set of
// this or another client still waiting is answered RPRT 0 as superseded. A
// command after a set still unanswered is answered when its turn comes, so
// `F 7074000` then `f` reads 7074000 once programmed, also when this client
// has sent its next set already: a read answers as if the commands after it
// had not been read yet. Up to kMaxUnanswered commands are read ahead, and
// the rest of their line; then readPaused() asks the owner to stop reading
// the socket until replyReady, and TCP holds the client back.
//
// A line is at most kMaxLineBytes without its line end ("\n" or "\r\n");
// a longer one gets "RPRT -1" and the session asks to close.
class RigctlSession {
 public:
  static constexpr std::size_t kMaxLineBytes = 1024;
  static constexpr std::size_t kMaxUnanswered = 64;

  struct Output {
    std::string reply;   // bytes to send
    bool close = false;  // send them, then close the connection
  };

  // `modes` is the server's, shared by all of its sessions. `replyReady` is
  // called when replies came later (a set completed outside Feed); the owner
  // then calls Take.
  RigctlSession(RigTarget& target, RigModeState& modes, std::function<void()> replyReady = {});
  ~RigctlSession();
  RigctlSession(const RigctlSession&) = delete;
  RigctlSession& operator=(const RigctlSession&) = delete;

  // Takes what the client sent and answers every command whose turn has come.
  Output Feed(std::string_view bytes);
  // The client half-closed: a last line without its line end is answered
  // too, then the session asks to close once every reply, those of sets
  // still waiting included, is out.
  Output EndOfInput();
  // The replies produced since the last Feed, EndOfInput or Take.
  Output Take();

  // The owner should stop reading from the client until replyReady.
  bool readPaused() const;
  // A set of this client still waits for its transfer.
  bool setPending() const { return setsWaiting_ > 0; }
  // Bytes received and not read as commands yet.
  std::size_t buffered() const { return input_.size() - start_; }
  // Commands read and not answered yet.
  std::size_t unanswered() const { return queue_.size(); }
  // \set_vfo_opt 1: every command that acts on a VFO names it first.
  bool vfoOption() const { return vfoOption_; }

 private:
  using Name = RigctlCommand::Name;

  // A command read and checked, to be answered when its turn comes.
  struct Turn {
    Name name = Name::Unknown;
    char separator = 0;          // 0: plain form
    std::string header;          // the extended form's header
    std::string reply;           // a reply settled when read
    bool settled = false;        // `reply` is the whole answer
    bool closeAfter = false;     // the session closes once it is out
    std::uint64_t setId = 0;     // a set handed to the target
    bool setDone = false;
    bool setFailed = false;
    // A read: the newest set of this session read before it, and its Hz.
    std::uint64_t setBefore = 0;
    Hz setBeforeHz;
    // `M`: the mode and passband asked for (passband -1: keep), or nothing
    // when they are not Hamlib's; \set_lock_mode: the lock.
    bool argumentsValid = true;
    RigModeBit mode = 0;
    int passbandHz = 0;
    bool lock = false;
  };

  void ProcessInput();
  void HandleLine(std::string_view line);
  void Execute(const RigctlCommand& command);
  // False with the reply settled when the words do not fit the command.
  bool CheckArguments(const RigctlCommand& command, Turn& turn,
                      std::span<const std::string_view>& values) const;
  void ReadValues(std::span<const std::string_view> values, Turn& turn);
  void SetFrequency(std::string_view hertz, Turn& turn);
  void Enqueue(Turn&& turn);
  void Answer(Turn& turn);
  void AnswerQuery(const Turn& turn, std::string& out);
  Hz FrequencyHz(const Turn& turn);
  void Flush();
  void FinishIfDone();
  void OnSetDone(std::uint64_t id, const SetResult& result);
  void StopReading(Turn&& turn);

  RigTarget& target_;
  RigModeState& modes_;
  std::function<void()> replyReady_;
  std::string input_;
  std::size_t start_ = 0;  // first byte of input_ not read as a command yet
  std::string output_;
  RigctlLine line_;
  std::deque<Turn> queue_;
  std::uint64_t nextSetId_ = 1;
  Hz lastSetHz_;  // of this session's newest set
  std::size_t setsWaiting_ = 0;
  bool vfoOption_ = false;
  bool stopReading_ = false;  // after `q` or an over-long line
  bool inputEnded_ = false;
  bool closing_ = false;
  bool insideProcess_ = false;
  // Ends with the session, so a set that completes after the client has
  // gone finds nothing to report to.
  LifeToken<RigctlSession> self_{this};
};

}  // namespace ics307
