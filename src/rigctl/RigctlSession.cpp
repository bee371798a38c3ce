#include "rigctl/RigctlSession.h"

#include <charconv>
#include <optional>
#include <system_error>
#include <utility>

#include "rigctl/DumpCaps.h"
#include "rigctl/DumpState.h"
#include "rigctl/HertzArgument.h"
#include "rigctl/RigStatus.h"
#include "rigctl/RigctlReply.h"
#include "rigctl/TextLine.h"

namespace ics307 {
namespace {

using Name = RigctlCommand::Name;
using Vfo = RigctlCommandInfo::Vfo;

// What rigctld's extended header names for a command that takes no VFO
// while the client asked for \set_vfo_opt 1.
constexpr std::string_view kCurrentVfo = "currVFO";
constexpr std::string_view kOwnVfo = "VFOA";

// "0" or "1", as \set_vfo_opt and \set_lock_mode take them.
std::optional<bool> ReadSwitch(std::string_view word) {
  if (word == "0") return false;
  if (word == "1") return true;
  return std::nullopt;
}

// A passband in Hz as `M` takes it: -1 keeps the one set before, 0 asks for
// the normal one, else a positive whole number.
std::optional<int> ReadPassband(std::string_view word) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() || ptr != end || value < -1) return std::nullopt;
  return value;
}

}  // namespace

RigctlSession::RigctlSession(RigTarget& target, RigModeState& modes,
                             std::function<void()> replyReady)
    : target_(target),
      modes_(modes),
      replyReady_(std::move(replyReady)) {}

RigctlSession::~RigctlSession() = default;

RigctlSession::Output RigctlSession::Feed(std::string_view bytes) {
  if (!closing_ && !stopReading_ && !inputEnded_) {
    input_.append(bytes);
    ProcessInput();
  }
  return Take();
}

RigctlSession::Output RigctlSession::EndOfInput() {
  if (!closing_ && !inputEnded_) {
    inputEnded_ = true;
    ProcessInput();
  }
  return Take();
}

RigctlSession::Output RigctlSession::Take() {
  Output out{std::move(output_), closing_};
  output_.clear();
  return out;
}

bool RigctlSession::readPaused() const {
  return closing_ || stopReading_ || inputEnded_ || queue_.size() >= kMaxUnanswered;
}

void RigctlSession::ProcessInput() {
  insideProcess_ = true;
  while (!stopReading_ && !closing_ && queue_.size() < kMaxUnanswered) {
    const std::string_view rest(input_.data() + start_, input_.size() - start_);
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A carriage return may be the first half of the line end "\r\n".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxLineBytes) {
      Turn refusal;
      refusal.settled = true;
      refusal.reply = StatusReply(RigStatus::InvalidParameter);
      refusal.closeAfter = true;
      StopReading(std::move(refusal));
      break;
    }
    if (end == std::string_view::npos && (!inputEnded_ || rest.empty())) break;
    start_ += end == std::string_view::npos ? rest.size() : end + 1;
    HandleLine(line);
  }
  insideProcess_ = false;
  if (stopReading_) {
    input_.clear();
  } else {
    // Drop what has been read; lines are short, so this stays cheap.
    input_.erase(0, start_);
  }
  start_ = 0;
  Flush();
}

void RigctlSession::HandleLine(std::string_view line) {
  if (!IsTextLine(line)) {
    Turn refusal;
    refusal.settled = true;
    refusal.reply = StatusReply(RigStatus::InvalidParameter);
    return Enqueue(std::move(refusal));
  }
  line_.Parse(line);
  for (const RigctlCommand& command : line_.commands()) {
    if (stopReading_) break;
    Execute(command);
  }
}

void RigctlSession::Execute(const RigctlCommand& command) {
  Turn turn;
  turn.name = command.name;
  turn.separator = command.separator();
  turn.settled = true;
  if (command.name == Name::Unknown) {
    turn.reply = StatusReply(RigStatus::NotImplemented);
    return Enqueue(std::move(turn));
  }
  if (command.name == Name::Quit) {
    if (!command.args.empty()) {
      turn.reply = StatusReply(RigStatus::InvalidParameter);
      return Enqueue(std::move(turn));
    }
    turn.reply = StatusReply(RigStatus::Ok);
    turn.closeAfter = true;
    return StopReading(std::move(turn));
  }
  std::span<const std::string_view> values;
  if (!CheckArguments(command, turn, values)) return Enqueue(std::move(turn));
  switch (command.name) {
    case Name::CheckVfo: {
      // No header and no status, even in the extended form; a separator
      // other than a line feed still gets one more line feed, as rigctld sends.
      const char* state = vfoOption_ ? "1\n" : "0\n";
      turn.reply = turn.separator == 0 ? state : std::string("ChkVFO: ") + state;
      if (turn.separator != 0 && turn.separator != '\n') turn.reply += '\n';
      return Enqueue(std::move(turn));
    }
    case Name::SetVfoOpt: {
      // Hamlib's own rigctld answers RPRT -11 (its rig has no such call)
      // though it does switch; its clients take anything but RPRT 0 for a
      // refusal, so the switch made is answered as made.
      const std::optional<bool> on = ReadSwitch(values[0]);
      if (on) vfoOption_ = *on;
      turn.reply = turn.header +
                   StatusReply(on ? RigStatus::Ok : RigStatus::InvalidParameter);
      return Enqueue(std::move(turn));
    }
    case Name::SetFreq:
      return SetFrequency(values.back(), turn);
    default:
      turn.settled = false;
      turn.setBefore = nextSetId_ - 1;
      turn.setBeforeHz = lastSetHz_;
      ReadValues(values, turn);
      return Enqueue(std::move(turn));
  }
}

bool RigctlSession::CheckArguments(const RigctlCommand& command, Turn& turn,
                                   std::span<const std::string_view>& values) const {
  const RigctlCommandInfo& info = InfoOf(command.name);
  if (turn.separator != 0 && command.name != Name::CheckVfo) {
    const bool namesCurrentVfo = vfoOption_ && info.vfo == Vfo::None;
    turn.header = ExtendedHeader(turn.separator, info.hamlibName,
                                 namesCurrentVfo ? kCurrentVfo : std::string_view(), command.args);
  }
  const std::span<const std::string_view> args = command.args;
  const auto count = static_cast<std::size_t>(info.argCount);
  bool fits = false;
  if (info.vfo == Vfo::Target) {
    // With \set_vfo_opt 1 the VFO comes first; without, it may.
    const bool withVfo = args.size() == count + 1 && IsOwnVfo(args.front());
    fits = withVfo || (!vfoOption_ && args.size() == count);
    if (fits) values = args.last(count);
  } else if (command.name == Name::GetVfo) {
    fits = args.empty() || (args.size() == 1 && IsOwnVfo(args.front()));
  } else {
    fits = args.size() == count;
    // The argument of these is a VFO, which must be this chip's.
    if (fits && (command.name == Name::SetVfo || command.name == Name::GetVfoInfo)) {
      fits = IsOwnVfo(args.front());
    }
    if (fits) values = args;
  }
  if (!fits) turn.reply = turn.header + StatusReply(RigStatus::InvalidParameter);
  return fits;
}

void RigctlSession::ReadValues(std::span<const std::string_view> values, Turn& turn) {
  if (turn.name == Name::SetMode) {
    const std::optional<RigModeBit> mode = ParseRigMode(values[0]);
    const std::optional<int> passband = ReadPassband(values[1]);
    turn.argumentsValid = mode.has_value() && passband.has_value();
    turn.mode = mode.value_or(0);
    turn.passbandHz = passband.value_or(0);
  } else if (turn.name == Name::SetLockMode) {
    const std::optional<bool> lock = ReadSwitch(values[0]);
    turn.argumentsValid = lock.has_value();
    turn.lock = lock.value_or(false);
  }
}

void RigctlSession::SetFrequency(std::string_view hertz, Turn& turn) {
  const bool fine = target_.fineTuning();
  const HertzReading reading = ReadDialArgument(hertz, target_.mapping(), fine);
  if (!reading.hz) {
    turn.reply = turn.header + StatusReply(RigStatus::InvalidParameter);
    return Enqueue(std::move(turn));
  }
  turn.settled = false;
  turn.setId = nextSetId_++;
  const std::uint64_t id = turn.setId;
  lastSetHz_ = *reading.hz;
  ++setsWaiting_;
  queue_.push_back(std::move(turn));
  target_.SetHz(*reading.hz, [self = self_.handle(), id](const SetResult& result) {
    if (RigctlSession* session = self.Lock()) {
      session->OnSetDone(id, result);
    }
  });
  Flush();
}

void RigctlSession::Enqueue(Turn&& turn) {
  if (!queue_.empty()) {
    queue_.push_back(std::move(turn));
    return;
  }
  // Nothing ahead of it: its turn is now.
  Answer(turn);
  if (turn.closeAfter) closing_ = true;
}

void RigctlSession::StopReading(Turn&& turn) {
  stopReading_ = true;
  Enqueue(std::move(turn));
}

void RigctlSession::Answer(Turn& turn) {
  if (turn.settled) {
    output_ += turn.reply;
  } else if (turn.setId != 0) {
    output_ += turn.header;
    output_ += StatusReply(turn.setFailed ? RigStatus::IoError : RigStatus::Ok);
  } else {
    AnswerQuery(turn, output_);
  }
}

void RigctlSession::AnswerQuery(const Turn& turn, std::string& out) {
  out += turn.header;
  RigctlReply reply(out, turn.separator);
  RigStatus status = RigStatus::Ok;
  switch (turn.name) {
    case Name::GetFreq:
      reply.Value("Frequency", FrequencyHz(turn).count());
      break;
    case Name::GetMode:
      reply.Value("Mode", RigModeName(modes_.mode));
      reply.Value("Passband", modes_.passbandHz);
      break;
    case Name::GetVfo:
      reply.Value("VFO", kOwnVfo);
      break;
    case Name::GetSplitVfo:  // split off, transmitting on VFO A
      reply.Value("Split", "0");
      reply.Value("TX VFO", kOwnVfo);
      break;
    case Name::GetPtt:  // the chip never transmits
      reply.Value("PTT", "0");
      break;
    case Name::GetVfoInfo:  // the one VFO: no split, no satellite mode
      reply.Value("Freq", FrequencyHz(turn).count());
      reply.Value("Mode", RigModeName(modes_.mode));
      reply.Value("Width", modes_.passbandHz);
      reply.Value("Split", "0");
      reply.Value("SatMode", "0");
      break;
    case Name::DumpState:
      reply.Text(DumpStateReply(target_.mapping()));
      break;
    case Name::DumpCaps:
      reply.Text(DumpCapsText(target_.mapping()));
      break;
    case Name::GetPowerStat:  // 1: on, whenever the server answers at all
      reply.ValueLine("Power Status", "1");
      break;
    case Name::GetLockMode:
      reply.ValueLine("Locked", modes_.locked ? "1" : "0");
      break;
    case Name::SetVfo:
      break;
    case Name::SetLockMode:
      if (turn.argumentsValid) {
        modes_.locked = turn.lock;
      } else {
        status = RigStatus::InvalidParameter;
      }
      break;
    case Name::SetMode:
      // A locked mode takes no change and says so with RPRT 0, as rigctld does.
      if (modes_.locked) break;
      if (!turn.argumentsValid) {
        status = RigStatus::InvalidParameter;
        break;
      }
      modes_.mode = turn.mode;
      if (turn.passbandHz == 0) modes_.passbandHz = RigModeState::kNormalPassbandHz;
      if (turn.passbandHz > 0) modes_.passbandHz = turn.passbandHz;
      break;
    default:
      status = RigStatus::NotImplemented;
      break;
  }
  reply.End(status, InfoOf(turn.name).answersValues);
}

// What the target's chip ends on; but a read behind this client's own set,
// with a later set of the client's read already, answers that set's Hz, as
// rigctld reading one command after the other would.
Hz RigctlSession::FrequencyHz(const Turn& turn) {
  if (turn.setBefore != 0 && nextSetId_ - 1 > turn.setBefore) return turn.setBeforeHz;
  return target_.CurrentHz();
}

void RigctlSession::Flush() {
  while (!queue_.empty()) {
    Turn& front = queue_.front();
    if (front.setId != 0 && !front.setDone) break;
    Answer(front);
    const bool close = front.closeAfter;
    queue_.pop_front();
    if (close) {
      closing_ = true;
      break;
    }
  }
  FinishIfDone();
}

// After the client's end of input: close once the last reply is out.
void RigctlSession::FinishIfDone() {
  if (inputEnded_ && queue_.empty() && buffered() == 0) closing_ = true;
}

void RigctlSession::OnSetDone(std::uint64_t id, const SetResult& result) {
  bool found = false;
  for (Turn& turn : queue_) {
    if (turn.setId != id) continue;
    if (turn.setDone) return;  // a target that reports twice; the first one counts
    turn.setDone = true;
    turn.setFailed = result.outcome == SetResult::Outcome::Failed;
    --setsWaiting_;
    found = true;
    break;
  }
  if (!found || insideProcess_) return;  // Feed goes on with the replies itself
  const bool wasClosing = closing_;
  Flush();
  ProcessInput();  // lines read ahead and not handled yet
  if (replyReady_ && (!output_.empty() || closing_ != wasClosing)) replyReady_();
}

}  // namespace ics307
