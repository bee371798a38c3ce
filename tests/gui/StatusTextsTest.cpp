// The window's texts on their own: how a name from outside is shown, and
// the hint a port that will not open gets.

#include "gui/StatusTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/LineStatus.h"

namespace ics307 {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(StatusTexts, NamesFromOutsideAreShownSafely) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  const std::vector<Row> rows = {
      {"plain", "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"UTF-8 umlaut", "/dev/gerät", "/dev/gerät"},
      {"Latin-1 byte", "/tmp/port\xE9", "/tmp/port\\xE9"},
      {"terminal escape", "/tmp/\x1b[31mred", "/tmp/\\x1B[31mred"},
      {"line feed", "a\nb", "a\\x0Ab"},
      {"bidi override", "a\xE2\x80\xAE" "b", "a\\u202Eb"},
      {"escape and Latin-1", "\x1b\xE9", "\\x1B\\xE9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ShownName(row.bytes), row.shown);
  }
}

// The three causes users of serial tools lose most time to get a hint in the
// full text (the status line's tooltip); other faults get none.
TEST(StatusTexts, APortThatWillNotOpenPointsAtTheLikelyCause) {
  struct Row {
    const char* name;
    LineFault fault;
    std::string hint;  // a part of it; empty: no hint
  };
  const std::vector<Row> rows = {
      {"permission denied", LineFault::PermissionDenied, "dialout"},
      {"in use", LineFault::InUse, "ModemManager"},
      {"no such device", LineFault::NoDevice, "brltty"},
      {"not a serial device", LineFault::NotASerialDevice, ""},
      {"device lost", LineFault::DeviceLost, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LineError error;
    error.operation = "OPENCOM";
    error.port = "/dev/ttyUSB0";
    error.fault = row.fault;
    error.reason = "the system's words";
    const std::string text = PortOpenFailedText("/dev/ttyUSB0", error);
    const std::string hintText = PortFaultHintText(error.fault);
    EXPECT_TRUE(Contains(text, "the system's words")) << text;
    EXPECT_EQ(hintText.empty(), row.hint.empty());
    if (!row.hint.empty()) {
      EXPECT_TRUE(text.ends_with(hintText)) << text;
    }
    EXPECT_TRUE(Contains(text, row.hint)) << text;
  }
}

}  // namespace
}  // namespace ics307
