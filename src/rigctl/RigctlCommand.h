#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace ics307 {

// One command of the rigctld protocol as a client sent it: its name, the
// form its reply takes and its argument words. Commands come in Hamlib's
// short form ("F 7074000") or long form ("\set_freq 7074000"); blanks, tabs
// and carriage returns separate words.
struct RigctlCommand {
  enum class Name {
    Unknown,       // not a command this server knows
    SetFreq,       // F    \set_freq      [VFO] Hz
    GetFreq,       // f    \get_freq      [VFO]
    SetMode,       // M    \set_mode      [VFO] MODE PASSBAND
    GetMode,       // m    \get_mode      [VFO]
    SetVfo,        // V    \set_vfo       VFO
    GetVfo,        // v    \get_vfo
    GetSplitVfo,   // s    \get_split_vfo [VFO]
    GetPtt,        // t    \get_ptt       [VFO]
    CheckVfo,      //      \chk_vfo
    DumpState,     //      \dump_state
    DumpCaps,      //      \dump_caps
    GetPowerStat,  //      \get_powerstat
    GetLockMode,   //      \get_lock_mode
    SetLockMode,   //      \set_lock_mode 0|1
    GetVfoInfo,    //      \get_vfo_info  VFO
    SetVfoOpt,     //      \set_vfo_opt   0|1
    Quit,          // q Q
  };

  // How a reply is laid out: plain (values only), or Hamlib's extended
  // response protocol, asked for by a prefix on the command: "+f" puts each
  // part on a line of its own, ";f", "|f" and ",f" separate them by that
  // character. The prefix belongs to its one command.
  char prefix = 0;  // 0, '+', ';', '|' or ','
  Name name = Name::Unknown;
  std::span<const std::string_view> args;  // the words after the command

  // The character between the parts of an extended reply.
  char separator() const { return prefix == '+' ? '\n' : prefix; }
};

// What Hamlib's rigctld knows of a command (tests/rigctl_parse.c, test_list):
// its name in the extended reply's header, how many arguments it takes, and
// how it treats a VFO.
struct RigctlCommandInfo {
  enum class Vfo {
    // Takes a VFO before its arguments when the client asked for
    // \set_vfo_opt 1; without it, one naming this chip's VFO may come first.
    Target,
    // Never takes one (ARG_NOVFO); the extended header then names currVFO.
    None,
  };
  std::string_view hamlibName;  // "set_freq"
  int argCount = 0;             // after the VFO
  Vfo vfo = Vfo::None;
  // ARG_OUT: answered with values only, no "RPRT 0", in the plain form.
  bool answersValues = false;
};

const RigctlCommandInfo& InfoOf(RigctlCommand::Name name);

// The commands of one line, each with the words up to the next command:
// a word is a command when it is a long name ("\set_freq") or a single
// letter, after an optional prefix (+ ; | ,). A word of several letters
// this server knows, each with an optional prefix, is a run of commands, as
// rigctld reads it: "fmv" is f, m and v, "f;m" is f and ;m. It counts as
// commands first on a line and after a command that has all its words
// ("M FM 0" sets the mode FM); the words after a run are the arguments of
// its last command. Reuses its storage from line to line.
class RigctlLine {
 public:
  // Views into `line`, which must outlive the commands.
  void Parse(std::string_view line);
  const std::vector<RigctlCommand>& commands() const { return commands_; }

 private:
  std::vector<std::string_view> words_;
  std::vector<RigctlCommand> commands_;
};

// The names Hamlib gives the one receiver this chip is: VFOA, currVFO, VFO, Main.
bool IsOwnVfo(std::string_view name);

}  // namespace ics307
