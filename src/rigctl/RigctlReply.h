#pragma once

#include <span>
#include <string>
#include <string_view>

#include "rigctl/RigStatus.h"

namespace ics307 {

// Writes one command's reply, byte for byte as Hamlib's rigctld lays it out
// (tests/rigctl_parse.c), onto the end of a session's output.
//
// Plain form: the values, one per line, then "RPRT n" unless the command
// answers with values and succeeded. Extended form (a prefix on the
// command): a header naming the command and echoing its arguments, then
// each value as "Label: value", then always "RPRT n"; every part ends in the
// separator the prefix chose ("\n" for '+'), except the few values rigctld
// itself always ends in a line feed.
class RigctlReply {
 public:
  // `separator` 0 asks for the plain form; in the extended form the header
  // (ExtendedHeader) is written first.
  RigctlReply(std::string& out, char separator) : out_(out), separator_(separator) {}

  // The value, then the separator; "Label: " before it in the extended form.
  void Value(std::string_view label, std::string_view value);
  void Value(std::string_view label, long long value);
  // The same, but always ending in a line feed (Power Status, Locked).
  void ValueLine(std::string_view label, std::string_view value);
  // Lines written as they are (\dump_state, \dump_caps).
  void Text(std::string_view lines);
  // The status line where the form has one.
  void End(RigStatus status, bool answersValues);

  bool extended() const { return separator_ != 0; }

 private:
  std::string& out_;
  char separator_;
};

// The extended form's header: "get_freq:", then " " and `vfoLabel` when one
// is given, then " word" for each of `words`, then the separator, e.g.
// "set_freq: 7074000\n".
std::string ExtendedHeader(char separator, std::string_view hamlibName,
                           std::string_view vfoLabel, std::span<const std::string_view> words);

}  // namespace ics307
