#include "rigctld/ListenAddress.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ics307 {
namespace {

// One row of the table. The PrintTo friend makes gtest name a failing row by its quoted input
// rather than by the struct's raw bytes.
struct AddressRow {
  std::string text;
  std::string parsed;             // Text() of the result; empty: refused
  bool alsoIpv6Loopback = false;  // localhost: ::1 as well, where the system has it
  friend void PrintTo(const AddressRow& row, std::ostream* os) { *os << '"' << row.text << '"'; }
};

class ParseListenAddressTable : public testing::TestWithParam<AddressRow> {};

TEST_P(ParseListenAddressTable, ReadsHostAndPortOrSaysWhatIsExpected) {
  const AddressRow& row = GetParam();
  std::string error;
  const std::optional<ListenAddress> address = ParseListenAddress(row.text, &error);
  // An empty expected text marks a refusal, and the error must then mention HOST:PORT, so a
  // message that only says the input is invalid fails the row.
  if (row.parsed.empty()) {
    EXPECT_FALSE(address.has_value()) << address->Text();
    EXPECT_NE(error.find("HOST:PORT"), std::string::npos) << error;
    return;
  }
  // ASSERT rather than EXPECT, because the two checks below dereference the optional.
  ASSERT_TRUE(address.has_value()) << error;
  EXPECT_EQ(address->Text(), row.parsed);
  EXPECT_EQ(address->alsoIpv6Loopback, row.alsoIpv6Loopback);
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseListenAddressTable,
    testing::Values(AddressRow{"127.0.0.1:4532", "127.0.0.1:4532"},
                    AddressRow{"[::1]:4532", "[::1]:4532"},
                    AddressRow{"0.0.0.0:4532", "0.0.0.0:4532"},
                    AddressRow{"[::]:0", "[::]:0"},
                    AddressRow{"localhost:4533", "127.0.0.1:4533", true},
                    AddressRow{"LocalHost:0", "127.0.0.1:0", true},
                    AddressRow{"LOCALHOST:65535", "127.0.0.1:65535", true},
                    AddressRow{"192.168.1.20:65535", "192.168.1.20:65535"},
                    AddressRow{"10.100.0.255:1", "10.100.0.255:1"},
                    AddressRow{"[::ffff:127.0.0.1]:4532", "[::ffff:127.0.0.1]:4532"},
                    AddressRow{"[fe80::1%1]:4532", "[fe80::1%1]:4532"}));

// Forms a resolver or inet_aton would take, but nobody means on a command
// line: "0:0" would listen on every interface, "0177.0.0.1" is octal.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseListenAddressTable,
    testing::Values(AddressRow{"", ""}, AddressRow{"4532", ""}, AddressRow{"127.0.0.1", ""},
                    AddressRow{"127.0.0.1:", ""}, AddressRow{":4532", ""},
                    AddressRow{"127.0.0.1:65536", ""}, AddressRow{"127.0.0.1:-1", ""},
                    AddressRow{"127.0.0.1:+80", ""}, AddressRow{"127.0.0.1:4532x", ""},
                    AddressRow{"127.0.0.1: 4532", ""}, AddressRow{"127.0.0.1:0004532", ""},
                    AddressRow{"127.0.0.1:04532", ""}, AddressRow{"::1:4532", ""},
                    AddressRow{"[127.0.0.1]:4532", ""}, AddressRow{"[::1]", ""},
                    AddressRow{"[::1:4532", ""}, AddressRow{"example.com:4532", ""},
                    AddressRow{"*:4532", ""}, AddressRow{"0:0", ""},
                    AddressRow{"0177.0.0.1:4532", ""}, AddressRow{"127.0.0.01:4532", ""},
                    AddressRow{"2130706433:0", ""}, AddressRow{"0x7f000001:0", ""},
                    AddressRow{"0x7f.0.0.1:0", ""}, AddressRow{"127.1:0", ""},
                    AddressRow{"127.0.1:0", ""}, AddressRow{"1.2.3.4.5:0", ""},
                    AddressRow{"127.0.0.:0", ""}, AddressRow{"127..0.1:0", ""},
                    AddressRow{"127.0.0.256:0", ""}, AddressRow{"127.0.0.1000:0", ""},
                    AddressRow{" 127.0.0.1:4532", ""}, AddressRow{"127.0.0.1 :4532", ""},
                    AddressRow{"127.0.0.1:4532 ", ""}, AddressRow{"127.0.0.1:4532\n", ""},
                    AddressRow{"127.0.0.1\t:4532", ""}, AddressRow{"[ ::1]:4532", ""},
                    AddressRow{"[::1 ]:4532", ""}, AddressRow{"[::1] :4532", ""},
                    AddressRow{"\xef\xbc\x91\x32\x37.0.0.1:4532", ""},  // a fullwidth 1
                    AddressRow{"localhost.:4532", ""}, AddressRow{"localhost6:4532", ""},
                    AddressRow{"[localhost]:4532", ""}, AddressRow{"ip6-localhost:4532", ""}));

// Row for an address that parses but cannot be listened on. Here kind must appear verbatim in the
// error message.
struct NotOwnRow {
  std::string text;
  std::string kind;  // as the message names it
  friend void PrintTo(const NotOwnRow& row, std::ostream* os) { *os << '"' << row.text << '"'; }
};

class ListenAddressNotOwn : public testing::TestWithParam<NotOwnRow> {};

// Well-formed, but no address of this machine: a server cannot listen on
// a broadcast or multicast address, IPv4 or IPv6, nor on one in IPv6's
// mapped form. The message says which it is and what to give instead.
TEST_P(ListenAddressNotOwn, IsRefusedAndNamedForWhatItIs) {
  const NotOwnRow& row = GetParam();
  std::string error;
  const std::optional<ListenAddress> address = ParseListenAddress(row.text, &error);
  EXPECT_FALSE(address.has_value()) << address->Text();
  EXPECT_EQ(error.rfind("\"" + row.text + "\" names " + row.kind + ", where no server can listen; give an "
                        "address of this machine (127.0.0.1:4532",
                        0),
            0u)
      << error;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ListenAddressNotOwn,
    testing::Values(NotOwnRow{"255.255.255.255:0", "the broadcast address"},
                    NotOwnRow{"255.255.255.255:4532", "the broadcast address"},
                    NotOwnRow{"[::ffff:255.255.255.255]:0", "the broadcast address"},
                    NotOwnRow{"224.0.0.1:4532", "a multicast address"},
                    NotOwnRow{"239.255.255.250:1900", "a multicast address"},
                    NotOwnRow{"[::ffff:224.0.0.251]:5353", "a multicast address"},
                    NotOwnRow{"[ff02::1]:4532", "a multicast address"},
                    NotOwnRow{"[ff05::1:3]:0", "a multicast address"},
                    NotOwnRow{"[ff02::1%1]:4532", "a multicast address"}));

TEST(ListenAddress, DefaultsToRigctldsPortOnLoopback) {
  EXPECT_EQ(ListenAddress{}.Text(), "127.0.0.1:4532");
  EXPECT_FALSE(ListenAddress{}.alsoIpv6Loopback);
  std::string error;
  // The input holds a raw ESC byte followed by "[2J". The error must not contain that byte, so
  // printing the message cannot send it to a terminal.
  const std::optional<ListenAddress> odd = ParseListenAddress("a\x1b[2Jb:1", &error);
  EXPECT_FALSE(odd.has_value());
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << "the bad text is quoted, escapes shown as \\x1B";
}

}  // namespace
}  // namespace ics307
