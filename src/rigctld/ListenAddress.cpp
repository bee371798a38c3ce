#include "rigctld/ListenAddress.h"

#include <cstddef>
#include <string_view>

#include "text/QuotedText.h"

namespace ics307 {
namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Decimal digits without a leading zero ("0" itself is fine), at most
// `maxDigits` of them, no more than `max`. Leading zeros are refused: to
// inet_aton "0177" is octal 127, and nobody types them meaning decimal.
std::optional<int> ParseDecimal(std::string_view text, std::size_t maxDigits, int max) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (!IsAsciiDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// Four decimal parts 0..255, the only IPv4 form taken: no "127.1", no
// "2130706433", no hexadecimal or octal parts.
std::optional<asio::ip::address> ParseDottedQuad(std::string_view text) {
  asio::ip::address_v4::bytes_type bytes{};
  std::size_t parts = 0;
  for (;;) {
    const std::size_t dot = text.find('.');
    const std::optional<int> value = ParseDecimal(text.substr(0, dot), 3, 255);
    if (!value || parts == bytes.size()) return std::nullopt;
    bytes[parts++] = static_cast<unsigned char>(*value);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (parts != bytes.size()) return std::nullopt;
  return asio::ip::address(asio::ip::address_v4(bytes));
}

// What goes between the brackets: hexadecimal groups, colons, a dotted
// quad at the end, and a zone after '%' ("fe80::1%eth0"). Nothing else, no
// blank in particular, reaches the system's parser, which is more lenient.
std::optional<asio::ip::address> ParseIpv6(std::string_view text) {
  const std::size_t zone = text.find('%');
  const std::string_view address = text.substr(0, zone);
  for (const char c : address) {
    if (!IsHexDigit(c) && c != ':' && c != '.') return std::nullopt;
  }
  if (zone != std::string_view::npos) {
    const std::string_view name = text.substr(zone + 1);
    if (name.empty()) return std::nullopt;
    for (const char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte > 0x7e || byte <= 0x20) return std::nullopt;
    }
  }
  asio::error_code failed;
  const asio::ip::address_v6 host = asio::ip::make_address_v6(std::string(text), failed);
  if (failed) return std::nullopt;
  return asio::ip::address(host);
}

bool IsLocalhost(std::string_view host) {
  constexpr std::string_view kName = "localhost";
  if (host.size() != kName.size()) return false;
  for (std::size_t i = 0; i < host.size(); ++i) {
    const char c = host[i] >= 'A' && host[i] <= 'Z' ? static_cast<char>(host[i] - 'A' + 'a') : host[i];
    if (c != kName[i]) return false;
  }
  return true;
}

std::optional<ListenAddress> Parse(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<int> port = ParseDecimal(text.substr(colon + 1), 5, 65535);
  if (!port) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  ListenAddress address;
  address.port = static_cast<std::uint16_t>(*port);
  if (IsLocalhost(host)) {
    address.host = asio::ip::address_v4::loopback();
    address.alsoIpv6Loopback = true;
    return address;
  }
  std::optional<asio::ip::address> parsed;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    parsed = ParseIpv6(host.substr(1, host.size() - 2));
  } else {
    parsed = ParseDottedQuad(host);
  }
  if (!parsed) return std::nullopt;
  address.host = *parsed;
  return address;
}

// What kind of address `host` is when it cannot be one of this machine's
// own, to listen on: a broadcast or a multicast address (IPv4, IPv6, and
// IPv4 in IPv6's mapped form); empty otherwise. Binding there fails or
// listens on nothing a client can reach.
std::string NotOwnAddressKind(const asio::ip::address& host) {
  asio::ip::address_v4 v4;
  if (host.is_v4()) {
    v4 = host.to_v4();
  } else if (host.to_v6().is_v4_mapped()) {
    v4 = asio::ip::make_address_v4(asio::ip::v4_mapped, host.to_v6());
  } else {
    return host.is_multicast() ? "a multicast address" : "";
  }
  if (v4 == asio::ip::address_v4::broadcast()) return "the broadcast address";
  return v4.is_multicast() ? "a multicast address" : "";
}

}  // namespace

// A zone is written as its number, as the system's own parser reads it back;
// the system's printer would name the interface of a link-local one.
std::string HostText(const asio::ip::address& host) {
  if (!host.is_v6()) return host.to_string();
  const asio::ip::address_v6 v6 = host.to_v6();
  if (v6.scope_id() == 0) return v6.to_string();
  return asio::ip::address_v6(v6.to_bytes()).to_string() + "%" + std::to_string(v6.scope_id());
}

// Appended piece by piece: GCC 12 at -O3 (the release build) takes a text
// put in front of a temporary for an overlapping copy (-Wrestrict).
std::string EndpointText(const asio::ip::address& host, std::uint16_t port) {
  std::string text = host.is_v6() ? "[" : "";
  text += HostText(host);
  if (host.is_v6()) text += ']';
  text += ':';
  text += std::to_string(port);
  return text;
}

std::string ListenAddress::Text() const { return EndpointText(host, port); }

std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string* error) {
  std::optional<ListenAddress> address = Parse(text);
  if (address) {
    const std::string kind = NotOwnAddressKind(address->host);
    if (kind.empty()) return address;
    if (error != nullptr) {
      *error = QuotedText(text) + " names " + kind +
               ", where no server can listen; give an address of this machine (127.0.0.1:4532, "
               "[::1]:4532, 0.0.0.0:4532 for all of them)";
    }
    return std::nullopt;
  }
  if (error != nullptr) {
    *error = QuotedText(text) +
             " is not HOST:PORT with an IP address (127.0.0.1:4532, [::1]:4532, "
             "0.0.0.0:4532) or localhost, the address as four decimal numbers "
             "or in brackets, and a port 0..65535";
  }
  return address;
}

}  // namespace ics307
