#include "rigctl/RigctlSession.h"

#include <utility>

#include "rigctl/DumpState.h"
#include "rigctl/HertzArgument.h"
#include "rigctl/RigStatus.h"
#include "rigctl/TextLine.h"

namespace ics307 {
namespace {

using Name = RigctlCommand::Name;

// Whether the words after the command are what it takes. A VFO argument,
// where Hamlib allows one, must name this chip's only VFO.
bool ArgumentsFit(const RigctlCommand& command) {
  const auto& args = command.args;
  switch (command.name) {
    case Name::SetFreq:  // [VFO] Hz; the frequency is checked on its own
      return args.size() == 1 || (args.size() == 2 && IsOwnVfo(args[0]));
    case Name::SetVfo:
      return args.size() == 1 && IsOwnVfo(args[0]);
    case Name::GetFreq:
    case Name::GetMode:
    case Name::GetVfo:
    case Name::GetSplitVfo:
    case Name::GetPtt:
      return args.empty() || (args.size() == 1 && IsOwnVfo(args[0]));
    default:
      return args.empty();
  }
}

std::string Line(const std::string& text) { return text + "\n"; }

// The answer to a command that only reads.
std::string QueryReply(Name name, int currentKHz) {
  switch (name) {
    case Name::GetFreq:
      return Line(std::to_string(static_cast<long long>(currentKHz) * 1000));
    case Name::GetMode:
      return Line("USB\n" + std::to_string(kPassbandHz));
    case Name::GetVfo:
      return Line("VFOA");
    case Name::GetSplitVfo:  // split off, transmitting on VFO A
      return Line("0\nVFOA");
    case Name::GetPtt:  // the chip never transmits
      return Line("0");
    case Name::CheckVfo:  // 0: clients put no VFO before their arguments
      return Line("0");
    case Name::DumpState:
      return DumpStateReply();
    case Name::GetPowerStat:  // 1: on, whenever the server answers at all
      return Line("1");
    default:
      return StatusReply(RigStatus::NotImplemented);
  }
}

}  // namespace

RigctlSession::RigctlSession(RigTarget& target, std::function<void()> replyReady)
    : target_(target),
      replyReady_(std::move(replyReady)),
      self_(std::make_shared<RigctlSession*>(this)) {}

RigctlSession::~RigctlSession() = default;

RigctlSession::Output RigctlSession::Feed(std::string_view bytes) {
  if (!closing_) {
    input_.append(bytes);
    ProcessLines();
  }
  return Take();
}

RigctlSession::Output RigctlSession::EndOfInput() {
  endOfInput_ = true;
  if (!closing_) ProcessLines();
  return Take();
}

RigctlSession::Output RigctlSession::Take() {
  Output out{std::move(output_), closing_};
  output_.clear();
  return out;
}

void RigctlSession::ProcessLines() {
  insideProcess_ = true;
  while (!waiting_ && !closing_) {
    const std::size_t end = input_.find('\n', start_);
    const std::size_t length = (end == std::string::npos ? input_.size() : end) - start_;
    if (length > kMaxLineBytes) {
      Close(StatusReply(RigStatus::InvalidParameter));
      break;
    }
    if (end == std::string::npos) {
      if (!endOfInput_) break;
      if (length == 0) {
        closing_ = true;  // every line answered; nothing more comes
        break;
      }
      const std::string_view last(input_.data() + start_, length);
      start_ = input_.size();
      HandleLine(last);
      continue;
    }
    const std::string_view line(input_.data() + start_, length);
    start_ = end + 1;
    HandleLine(line);
  }
  insideProcess_ = false;
  // Drop what has been answered; lines are short, so this stays cheap.
  input_.erase(0, start_);
  start_ = 0;
}

void RigctlSession::HandleLine(std::string_view line) {
  if (!IsTextLine(line)) {
    Reply(StatusReply(RigStatus::InvalidParameter));
    return;
  }
  Execute(ParseRigctlCommand(line));
}

void RigctlSession::Execute(const RigctlCommand& command) {
  switch (command.name) {
    case Name::None:  // a blank line holds no command; rigctld skips it too
      return;
    case Name::Unknown:
      return Reply(StatusReply(RigStatus::NotImplemented));
    default:
      break;
  }
  if (!ArgumentsFit(command)) return Reply(StatusReply(RigStatus::InvalidParameter));
  switch (command.name) {
    case Name::SetFreq:
      return SetFrequency(command.args.back());
    case Name::SetVfo:
      return Reply(StatusReply(RigStatus::Ok));
    case Name::Quit:
      return Close(StatusReply(RigStatus::Ok));
    default:
      return Reply(QueryReply(command.name, target_.CurrentKHz()));
  }
}

void RigctlSession::SetFrequency(std::string_view hertz) {
  const HertzReading reading = ReadHertzArgument(hertz);
  if (!reading.khz) return Reply(StatusReply(RigStatus::InvalidParameter));
  waiting_ = true;
  const std::weak_ptr<RigctlSession*> self = self_;
  target_.SetKHz(*reading.khz, [self](const SetResult& result) {
    if (const std::shared_ptr<RigctlSession*> session = self.lock()) (*session)->OnSetDone(result);
  });
}

void RigctlSession::OnSetDone(const SetResult& result) {
  if (!waiting_) return;  // a target that reports twice; the first one counts
  waiting_ = false;
  Reply(StatusReply(result.outcome == SetResult::Outcome::Failed ? RigStatus::IoError
                                                                  : RigStatus::Ok));
  if (insideProcess_) return;  // Feed goes on with the next line itself
  ProcessLines();
  if (replyReady_) replyReady_();
}

void RigctlSession::Close(std::string text) {
  Reply(std::move(text));
  closing_ = true;
}

}  // namespace ics307
