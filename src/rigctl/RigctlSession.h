#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rigctl/RigTarget.h"
#include "rigctl/RigctlCommand.h"

namespace ics307 {

// One client's conversation in Hamlib's rigctld protocol: it is fed the bytes
// as they arrive, in pieces of any size, and hands back the replies, one per
// command and in order, each line ending in "\n". It never blocks and never
// reads a socket; the server owns those.
//
// A set waits for the target's outcome before the lines after it are read,
// so a pipelining client still gets its replies in order; other sessions
// carry on meanwhile. A line of more than kMaxLineBytes before its line feed
// ends the conversation: it gets "RPRT -1" and the session asks to close.
class RigctlSession {
 public:
  static constexpr std::size_t kMaxLineBytes = 1024;

  struct Output {
    std::string reply;   // bytes to send
    bool close = false;  // send them, then close the connection
  };

  // `replyReady` is called when a set that completed later (not inside
  // Feed) has produced replies; the owner then calls Take.
  explicit RigctlSession(RigTarget& target, std::function<void()> replyReady = {});
  ~RigctlSession();
  RigctlSession(const RigctlSession&) = delete;
  RigctlSession& operator=(const RigctlSession&) = delete;

  // Takes what the client sent and answers every complete line it can now.
  Output Feed(std::string_view bytes);
  // The client sends nothing more (it half-closed): a last line without its
  // line end is answered too, and once every reply is out, pending sets'
  // included, the output asks to close.
  Output EndOfInput();
  // The replies produced since the last Feed or Take.
  Output Take();
  // A set is under way; further lines wait for its outcome. The owner
  // should stop reading from the client until replyReady.
  bool waiting() const { return waiting_; }
  // Stop reading from the client until replyReady.
  bool readPaused() const { return waiting_; }
  // A set of this client still waits for its transfer.
  bool setPending() const { return waiting_; }
  // Bytes received but not answered yet.
  std::size_t buffered() const { return input_.size() - start_; }

 private:
  void ProcessLines();
  void HandleLine(std::string_view line);
  void Execute(const RigctlCommand& command);
  void SetFrequency(std::string_view hertz);
  void OnSetDone(const SetResult& result);
  void Reply(std::string text) { output_ += text; }
  void Close(std::string text);

  RigTarget& target_;
  std::function<void()> replyReady_;
  std::string input_;
  std::size_t start_ = 0;  // first byte of input_ not yet answered
  std::string output_;
  bool closing_ = false;
  bool endOfInput_ = false;
  bool waiting_ = false;
  bool insideProcess_ = false;
  // Expires with the session, so a set that completes after the client has
  // gone finds nothing to report to.
  std::shared_ptr<RigctlSession*> self_;
};

}  // namespace ics307
