#pragma once

#include <asio/ip/address.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace ics307 {

// Where the rigctld server listens. Loopback unless the user names another
// address: the protocol has no authentication, and anyone who can reach the
// port can retune the chip.
struct ListenAddress {
  static constexpr std::uint16_t kDefaultPort = 4532;  // rigctld's own default

  asio::ip::address host = asio::ip::address_v4::loopback();
  std::uint16_t port = kDefaultPort;  // 0: a free port the system chooses
  // "localhost": the server listens on ::1 as well, on the same port, where
  // the system has IPv6.
  bool alsoIpv6Loopback = false;

  // "127.0.0.1:4532", "[::1]:4532"
  std::string Text() const;
};

// "127.0.0.1:4532", "[::1]:53422": an address and port as they are written
// on a command line and in the log.
std::string EndpointText(const asio::ip::address& host, std::uint16_t port);

// Reads "HOST:PORT" (UTF-8) where HOST is an IPv4 address as four decimal
// numbers without leading zeros ("127.0.0.1"), an IPv6 address in brackets
// ("[::1]") or "localhost" in any case (127.0.0.1, and ::1 as well), and
// PORT is 0..65535 in decimal. Nothing else is taken: no blanks, no other
// host names (a server should not depend on a resolver to start), none of
// the shorter, octal or hexadecimal forms inet_aton reads ("0:0" would
// listen everywhere). A broadcast or multicast address is refused too: it
// is no address of this machine. On failure returns nothing and an English
// message in `error` that names the text.
std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string* error);

}  // namespace ics307
