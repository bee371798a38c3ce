#include "remote/ListenAddress.h"

#include "text/QuotedText.h"

namespace ics307 {
namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Decimal digits without a leading zero ("0" itself is fine), at most
// `maxDigits` of them, no more than `max`. Leading zeros are refused: to
// inet_aton "0177" is octal 127, and nobody types them meaning decimal.
std::optional<int> ParseDecimal(QStringView text, int maxDigits, int max) {
  if (text.isEmpty() || text.size() > maxDigits) return std::nullopt;
  if (text.size() > 1 && text.front() == QLatin1Char('0')) return std::nullopt;
  int value = 0;
  for (const QChar c : text) {
    if (!IsAsciiDigit(c)) return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// Four decimal parts 0..255, the only IPv4 form taken: no "127.1", no
// "2130706433", no hexadecimal or octal parts.
std::optional<QHostAddress> ParseDottedQuad(QStringView text) {
  quint32 address = 0;
  int parts = 0;
  for (const QStringView part : text.split(QLatin1Char('.'))) {
    const std::optional<int> value = ParseDecimal(part, 3, 255);
    if (!value || ++parts > 4) return std::nullopt;
    address = (address << 8) | static_cast<quint32>(*value);
  }
  if (parts != 4) return std::nullopt;
  return QHostAddress(address);
}

// What goes between the brackets: hexadecimal groups, colons, a dotted
// quad at the end, and a zone after '%' ("fe80::1%eth0"). Nothing else, no
// blank in particular, reaches Qt's parser, which is more lenient.
std::optional<QHostAddress> ParseIpv6(QStringView text) {
  const qsizetype zone = text.indexOf(QLatin1Char('%'));
  const QStringView address = zone < 0 ? text : text.left(zone);
  for (const QChar c : address) {
    const bool hex = IsAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                     (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    if (!hex && c != QLatin1Char(':') && c != QLatin1Char('.')) return std::nullopt;
  }
  if (zone >= 0) {
    const QStringView name = text.mid(zone + 1);
    if (name.isEmpty()) return std::nullopt;
    for (const QChar c : name) {
      if (c.unicode() > 0x7e || c.unicode() <= 0x20) return std::nullopt;
    }
  }
  QHostAddress host;
  if (!host.setAddress(text.toString()) || host.protocol() != QAbstractSocket::IPv6Protocol) {
    return std::nullopt;
  }
  return host;
}

std::optional<ListenAddress> Parse(const QString& text) {
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  const std::optional<int> port = ParseDecimal(QStringView(text).mid(colon + 1), 5, 65535);
  if (!port) return std::nullopt;
  const QStringView host = QStringView(text).left(colon);
  ListenAddress address;
  address.port = static_cast<quint16>(*port);
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
    address.host = QHostAddress(QHostAddress::LocalHost);
    address.alsoIpv6Loopback = true;
    return address;
  }
  std::optional<QHostAddress> parsed;
  if (host.size() >= 2 && host.front() == QLatin1Char('[') && host.back() == QLatin1Char(']')) {
    parsed = ParseIpv6(host.mid(1, host.size() - 2));
  } else {
    parsed = ParseDottedQuad(host);
  }
  if (!parsed) return std::nullopt;
  address.host = *parsed;
  return address;
}

}  // namespace

QString EndpointText(const QHostAddress& host, quint16 port) {
  const QString name = host.protocol() == QAbstractSocket::IPv6Protocol
                           ? QLatin1Char('[') + host.toString() + QLatin1Char(']')
                           : host.toString();
  return name + QLatin1Char(':') + QString::number(port);
}

QString ListenAddress::Text() const { return EndpointText(host, port); }

std::optional<ListenAddress> ParseListenAddress(const QString& text, QString* error) {
  std::optional<ListenAddress> address = Parse(text);
  if (!address && error != nullptr) {
    *error = QString::fromStdString(QuotedText(text.toStdString())) +
             QStringLiteral(" is not HOST:PORT with an IP address (127.0.0.1:4532, [::1]:4532, "
                            "0.0.0.0:4532) or localhost, the address as four decimal numbers "
                            "or in brackets, and a port 0..65535");
  }
  return address;
}

}  // namespace ics307
