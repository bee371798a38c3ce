// \dump_caps in rigctld's layout with this device's values, read as CQRLOG
// reads it: upper case, tabs made blanks, split at blanks, the fields it
// needs at their places, "Can send Voice:" last of them.
#include "rigctl/DumpCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SessionTalk.h"

namespace ics307 {
namespace {

std::map<std::string, std::string> Fields(std::string_view text) {
  std::map<std::string, std::string> fields;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::size_t value = colon + 1;
    while (value < line.size() && (line[value] == ' ' || line[value] == '\t')) ++value;
    fields.emplace(line.substr(0, colon), line.substr(value));
  }
  return fields;
}

TEST(DumpCaps, NamesThisDevice) {
  const std::map<std::string, std::string> fields = Fields(DumpCapsText());
  EXPECT_EQ(DumpCapsText().substr(0, 24), "Caps dump for model: 2\nM");
  EXPECT_EQ(fields.at("Model name"), "ICS307-2");
  EXPECT_EQ(fields.at("Can set Frequency"), "Y");
  EXPECT_EQ(fields.at("Can get Frequency"), "Y");
  EXPECT_EQ(fields.at("Can set Mode"), "Y");
  EXPECT_EQ(fields.at("Can get Mode"), "Y");
  EXPECT_EQ(fields.at("Can set PTT"), "N") << "the chip never transmits";
  EXPECT_EQ(fields.at("Can set Power Stat"), "N");
  EXPECT_EQ(fields.at("Can get Power Stat"), "Y");
  EXPECT_EQ(fields.at("Mode list").substr(0, 14), "AM CW USB LSB ");
  EXPECT_EQ(fields.at("VFO list"), "VFOA ");
  EXPECT_EQ(fields.at("Has targetable VFO"), "N");
  EXPECT_TRUE(DumpCapsText().ends_with("\nOverall backend warnings: 0   \n"));
}

TEST(DumpCaps, EndsWithItsStatusInBothForms) {
  const std::string plain = Talk("\\dump_caps\n").reply;
  EXPECT_EQ(plain, std::string(DumpCapsText()) + "RPRT 0\n");
  const std::string extended = Talk("+\\dump_caps\n").reply;
  EXPECT_EQ(extended, "dump_caps:\n" + std::string(DumpCapsText()) + "RPRT 0\n");
}

// CQRLOG (src/uRigControl.pas): reads the reply upper-cased with tabs made
// blanks, splits each line at blanks and takes word 3 (or 4) for Y/N; the
// line "CAN SEND VOICE:" ends its wait for the listing.
TEST(DumpCaps, ReadsAsCqrlogReadsIt) {
  std::string text(DumpCapsText());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return c == '\t' ? ' ' : static_cast<char>(std::toupper(c));
  });
  std::map<std::string, std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t blank; (blank = line.find(' ', start)) != std::string::npos; start = blank + 1) {
      words.push_back(line.substr(start, blank - start));
    }
    words.push_back(line.substr(start));
    for (const char* key : {"CAN SET POWER STAT:", "CAN GET VFO:", "CAN SEND MORSE:",
                            "CAN SEND VOICE:"}) {
      if (line.find(key) != std::string::npos) lines[key] = words;
    }
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines["CAN SET POWER STAT:"].at(4), "N");
  EXPECT_EQ(lines["CAN GET VFO:"].at(3), "Y");
  EXPECT_EQ(lines["CAN SEND MORSE:"].at(3), "N");
  EXPECT_EQ(lines["CAN SEND VOICE:"].at(3), "N");
}

}  // namespace
}  // namespace ics307
