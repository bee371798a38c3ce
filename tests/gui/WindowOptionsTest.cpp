// The window's command line, read before any toolkit starts.

#include "gui/WindowOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ics307 {
namespace {

using Arguments = std::vector<std::string>;

// The first argument stands where argv[0] would be.
const std::string kProgram = "ics307-window";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each row gives arguments and the fields expected; rows expecting an error check only that some
// message was set.
TEST(WindowOptions, Parses) {
  struct Row {
    const char* name;
    Arguments args;
    bool simulate;
    std::string port;
    std::string statusFile;
    bool quitWhenShown;
    // True means any non-empty message is expected.
    bool error;
  };
  const std::string p = kProgram;
  // Both --simulate and --port together are an error, as are --port with no or an empty value,
  // unknown options and stray words. Single-dash toolkit options, with their values, and --style=
  // are skipped for QApplication.
  const std::vector<Row> rows = {
      {"nothing: COM1:", {p}, false, "", "", false, false},
      {"--simulate", {p, "--simulate"}, true, "", "", false, false},
      {"--port", {p, "--port", "/dev/ttyUSB0"}, false, "/dev/ttyUSB0", "", false, false},
      {"--port=", {p, "--port=COM7"}, false, "COM7", "", false, false},
      {"--status-file", {p, "--simulate", "--status-file", "/tmp/s"}, true, "", "/tmp/s", false, false},
      {"--port without device", {p, "--port"}, false, "", "", false, true},
      {"--port empty", {p, "--port="}, false, "", "", false, true},
      {"both", {p, "--simulate", "--port", "/dev/pts/3"}, true, "/dev/pts/3", "", false, true},
      {"--quit-when-shown", {p, "--simulate", "--quit-when-shown"}, true, "", "", true, false},
      {"unknown option", {p, "--baud", "9600"}, false, "", "", false, true},
      {"stray argument", {p, "COM2:"}, false, "", "", false, true},
      // The toolkit's own options are left to QApplication.
      {"-platform offscreen", {p, "-platform", "offscreen", "--simulate"}, true, "", "", false, false},
      {"--style=Fusion -reverse", {p, "--style=Fusion", "-reverse", "--port", "COM7"}, false, "COM7", "", false,
       false},
      {"-display :1", {p, "-display", ":1", "--status-file", "/tmp/s"}, false, "", "/tmp/s", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WindowOptions o = ParseWindowOptions(row.args);
    // Only the presence of a message is compared; streaming it shows the text on failure.
    EXPECT_EQ(!o.error.empty(), row.error) << o.error;
    // After an error the other fields are left unchecked.
    if (row.error) continue;
    EXPECT_EQ(o.port.simulate, row.simulate);
    EXPECT_EQ(o.port.device, row.port);
    EXPECT_EQ(o.statusFile, row.statusFile);
    EXPECT_EQ(o.quitWhenShown, row.quitWhenShown);
    // The help text must name --simulate and must not contain the literal <executable_name>.
    EXPECT_TRUE(Contains(o.helpText, "--simulate"));
    EXPECT_FALSE(Contains(o.helpText, "<executable_name>")) << o.helpText;
  }
}

TEST(WindowOptions, ReferenceOption) {
  struct Row {
    const char* name;
    Arguments args;
    // Zero can mean none because every accepted value lies in 5000 to 27000.
    double reference;   // 0: none given
    std::string error;  // part of the message; empty: accepted
  };
  const std::string p = kProgram;
  // Both ends are inclusive: 27000 passes, 27000.5 fails. A comma decimal and an empty value fail.
  // Each message quotes the text as typed.
  const std::vector<Row> rows = {
      {"none", {p, "--simulate"}, 0.0, ""},
      {"20000.6", {p, "--reference-khz", "20000.6"}, 20000.6, ""},
      {"5000", {p, "--reference-khz=5000"}, 5000.0, ""},
      {"27000", {p, "--reference-khz", "27000"}, 27000.0, ""},
      {"letters", {p, "--reference-khz", "abc"}, 0.0,
       "\"abc\" is not a plain decimal number of kHz; the chip's reference input takes 5000 to 27000 kHz"},
      {"above", {p, "--reference-khz", "27000.5"}, 0.0,
       "\"27000.5\" kHz is outside the chip's reference input range 5000 to 27000 kHz"},
      {"below", {p, "--reference-khz", "4000"}, 0.0, "\"4000\" kHz is outside"},
      {"comma", {p, "--reference-khz", "20000,6"}, 0.0, "\"20000,6\""},
      {"empty", {p, "--reference-khz="}, 0.0, "\"\" is not a plain decimal"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WindowOptions o = ParseWindowOptions(row.args);
    // An empty part is contained in any message, so the next line checks that the emptiness of
    // both agrees.
    EXPECT_TRUE(Contains(o.error, row.error)) << o.error;
    EXPECT_EQ(o.error.empty(), row.error.empty());
    EXPECT_EQ(o.referenceKHz.has_value(), row.reference != 0.0);
    // The value is read only when present, so a failed has_value expectation does not dereference
    // an empty optional.
    if (row.reference != 0.0 && o.referenceKHz) {
      EXPECT_DOUBLE_EQ(*o.referenceKHz, row.reference);
    }
    EXPECT_TRUE(Contains(o.helpText, "--reference-khz"));
  }
}

TEST(WindowOptions, ParsesTheListenAddress) {
  struct Row {
    const char* name;
    Arguments args;
    std::string listen;  // as ListenAddress::Text(); empty: not listening
    std::string error;   // a part of the message; empty: none
  };
  const std::string p = kProgram;
  // Accepted hosts: dotted numeric IPv4, bracketed IPv6, and localhost in any letter case, written
  // back as 127.0.0.1. Host names, a missing port, ports past 65535, bare IPv6 and the short and
  // octal forms inet_aton takes are refused. Port 0 is accepted.
  const std::vector<Row> rows = {
      {"not given", {p, "--simulate"}, "", ""},
      {"loopback", {p, "--simulate", "--listen", "127.0.0.1:4532"}, "127.0.0.1:4532", ""},
      {"every interface", {p, "--listen=0.0.0.0:0"}, "0.0.0.0:0", ""},
      {"IPv6", {p, "--listen", "[::1]:4533"}, "[::1]:4533", ""},
      {"localhost", {p, "--listen", "localhost:4532"}, "127.0.0.1:4532", ""},
      {"host name", {p, "--listen", "example.org:4532"}, "", "--listen: \"example.org:4532\" is not HOST:PORT"},
      {"no port", {p, "--listen", "127.0.0.1"}, "", "--listen: "},
      {"port too big", {p, "--listen", "127.0.0.1:65536"}, "", "--listen: "},
      {"IPv6 without brackets", {p, "--listen", "::1:4532"}, "", "--listen: "},
      {"every interface, inet_aton's way", {p, "--listen", "0:0"}, "", "--listen: \"0:0\" is not HOST:PORT"},
      {"octal", {p, "--listen", "0177.0.0.1:4532"}, "", "\"0177.0.0.1:4532\" is not"},
      {"blank", {p, "--listen", "127.0.0.1 :4532"}, "", "\"127.0.0.1 :4532\" is not"},
      {"localhost in capitals", {p, "--listen", "LocalHost:4532"}, "127.0.0.1:4532", ""},
      {"no value", {p, "--listen"}, "", "listen"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WindowOptions o = ParseWindowOptions(row.args);
    EXPECT_TRUE(Contains(o.error, row.error)) << o.error;
    EXPECT_EQ(o.error.empty(), row.error.empty());
    // A listen address exists exactly when the row expects some text.
    EXPECT_EQ(o.listen.has_value(), !row.listen.empty());
    if (o.listen) {
      EXPECT_EQ(o.listen->Text(), row.listen);
    }
    // The help must show the option with its placeholder.
    EXPECT_TRUE(Contains(o.helpText, "--listen <HOST:PORT>"));
  }
}

// --offset-khz and --multiplier: taken as typed (a minus sign starts no
// option there), a bad form a usage error naming the option and the form.
TEST(WindowOptions, TheDialMapping) {
  struct Row {
    const char* name;
    Arguments args;
    // Kept as typed; nullopt when the option is absent.
    std::optional<std::string> offset, multiplier;
    std::string error;  // a part of the message; empty: none
  };
  const std::string p = kProgram;
  // A leading minus is a value, not an option. A plus sign, a fourth decimal, a decimal multiplier
  // and a zero denominator are refused, each message naming the option or the expected form.
  const std::vector<Row> rows = {
      {"neither", {p, "--simulate"}, std::nullopt, std::nullopt, ""},
      {"an offset below zero", {p, "--offset-khz", "-9000"}, "-9000", std::nullopt, ""},
      {"an inverting fraction", {p, "--multiplier", "-1/4"}, std::nullopt, "-1/4", ""},
      {"both, with =", {p, "--offset-khz=-12.5", "--multiplier=4"}, "-12.5", "4", ""},
      {"a plus sign", {p, "--offset-khz", "+9000"}, std::nullopt, std::nullopt,
       "--offset-khz: "},
      {"four decimals", {p, "--offset-khz", "1.2345"}, std::nullopt, std::nullopt,
       "[-]KHZ[.DDD]"},
      {"a decimal multiplier", {p, "--multiplier", "0.25"}, std::nullopt, std::nullopt,
       "write 1/4"},
      {"a zero denominator", {p, "--multiplier", "1/0"}, std::nullopt, std::nullopt,
       "--multiplier: "},
      {"no value", {p, "--multiplier"}, std::nullopt, std::nullopt, "multiplier"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WindowOptions o = ParseWindowOptions(row.args);
    // Error rows check only the message part; the parsed texts are not compared.
    if (!row.error.empty()) {
      EXPECT_TRUE(Contains(o.error, row.error)) << o.error;
      continue;
    }
    // Accepted rows must have no message at all.
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.offsetText, row.offset);
    EXPECT_EQ(o.multiplierText, row.multiplier);
    // The help shows both options with their placeholders.
    EXPECT_TRUE(Contains(o.helpText, "--offset-khz <KHZ>")) << o.helpText;
    EXPECT_TRUE(Contains(o.helpText, "--multiplier <M>")) << o.helpText;
  }
}

}  // namespace
}  // namespace ics307
