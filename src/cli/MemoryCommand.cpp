#include "cli/MemoryCommand.h"

#include <ostream>
#include <variant>

#include "chip/MemoryList.h"
#include "chip/MemoryName.h"
#include "chip/ReadoutText.h"
#include "chip/DialArgument.h"
#include "chip/RequestArgument.h"
#include "chip/RequestOrMemory.h"
#include "cli/ExitCode.h"
#include "settings/MappingChoice.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

int Refused(std::ostream& err, const std::string& action, const std::string& why) {
  err << "ics307: memory " << action << ": " << why << '\n';
  return kExitBadUsage;
}

int BadUsage(std::ostream& err, const std::string& message) {
  err << "ics307: " << message << "\nTry 'ics307 --help'.\n";
  return kExitBadUsage;
}

// "7074 kHz", "7038.601 kHz, fine tuning".
std::string ValueText(const Memory& memory) {
  return KHzText(memory.value) + " kHz" + (memory.fine ? ", fine tuning" : "");
}

int NotWritten(std::ostream& err, const std::string& action, const UserSettings::MemoryChange& change) {
  err << "ics307: memory " << action << ": " << change.failure->Message() << '\n';
  return kExitPortFailed;
}

}  // namespace

int MemoryCommand::Run(std::ostream& out, std::ostream& err) const {
  const std::vector<std::string>& args = options_.arguments;
  if (args.empty()) return BadUsage(err, "memory needs an action: store NAME KHZ, list or delete NAME");
  const std::string& action = args.front();
  if (options_.fine && action != "store") return BadUsage(err, "--fine belongs to memory store");
  if (action == "store") {
    if (args.size() != 3) return BadUsage(err, "memory store takes a NAME and a frequency in kHz");
    return Store(out, err);
  }
  if (action == "list") {
    if (args.size() != 1) return BadUsage(err, "memory list takes no arguments");
    return List(out, err);
  }
  if (action == "delete") {
    if (args.size() != 2) return BadUsage(err, "memory delete takes one NAME");
    return Delete(out, err);
  }
  return BadUsage(err, "unknown memory action '" + action + "' (store, list or delete)");
}

int MemoryCommand::Store(std::ostream& out, std::ostream& err) const {
  const std::string& name = options_.arguments[1];
  if (!IsMemoryName(name)) return Refused(err, "store", BadMemoryNameMessage(name));
  // Under a dial mapping a memory is a dial, held to the dial range.
  const MappingChoice mapping = ChooseMapping(MappingOverrides{}, settings_);
  if (mapping.storedProblem) {
    err << "ics307: memory store: " << *mapping.storedProblem << '\n';
    return kExitPortFailed;
  }
  const RequestArgument value = ParseDialArgument(options_.arguments[2], options_.fine, mapping.mapping);
  if (!value.ok()) return Refused(err, "store", value.message());
  const Memory memory{name, value.hz(), options_.fine};
  const UserSettings::MemoryChange change = settings_.StoreMemory(memory);
  using Kind = UserSettings::MemoryChange::Kind;
  switch (change.kind) {
    case Kind::Added:
      out << "stored " << name << ": " << ValueText(memory) << '\n';
      return kExitDone;
    case Kind::Replaced: {
      Memory now = *change.previous;
      now.value = memory.value;
      now.fine = memory.fine;
      out << "replaced the value of " << now.name << ": " << ValueText(now) << " (was "
          << ValueText(*change.previous) << ")\n";
      return kExitDone;
    }
    case Kind::Full:
      return Refused(err, "store",
                     std::to_string(MemoryList::kMaxCount) +
                         " memories are stored, the most there can be; delete one first (ics307 memory "
                         "delete NAME)");
    case Kind::Unreadable: return Refused(err, "store", change.problem);
    case Kind::NotWritten: return NotWritten(err, "store", change);
    case Kind::Deleted:
    case Kind::NotFound: break;
  }
  return kExitPortFailed;
}

int MemoryCommand::List(std::ostream& out, std::ostream& err) const {
  const MemoryReading reading = settings_.memories();
  if (const auto* problem = std::get_if<std::string>(&reading)) return Refused(err, "list", *problem);
  for (const Memory& memory : std::get<MemoryList>(reading).entries()) {
    out << memory.name << ' ' << KHzText(memory.value) << (memory.fine ? " fine" : "") << '\n';
  }
  out.flush();
  return out ? kExitDone : kExitOutputFailed;
}

int MemoryCommand::Delete(std::ostream& out, std::ostream& err) const {
  const std::string& name = options_.arguments[1];
  if (!IsMemoryName(name)) return Refused(err, "delete", BadMemoryNameMessage(name));
  const UserSettings::MemoryChange change = settings_.DeleteMemory(name);
  using Kind = UserSettings::MemoryChange::Kind;
  switch (change.kind) {
    case Kind::Deleted:
      out << "deleted " << change.previous->name << " (" << ValueText(*change.previous) << ")\n";
      return kExitDone;
    case Kind::NotFound: {
      const MemoryReading reading = settings_.memories();
      const MemoryList none;
      const MemoryList& list = std::holds_alternative<MemoryList>(reading) ? std::get<MemoryList>(reading) : none;
      return Refused(err, "delete", UnknownMemoryMessage(name, list));
    }
    case Kind::Unreadable: return Refused(err, "delete", change.problem);
    case Kind::NotWritten: return NotWritten(err, "delete", change);
    case Kind::Added:
    case Kind::Replaced:
    case Kind::Full: break;
  }
  return kExitPortFailed;
}

}  // namespace ics307
