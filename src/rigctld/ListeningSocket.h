#pragma once

#include <asio/ip/tcp.hpp>

namespace ics307 {

// Sets what the system needs before an acceptor binds, as servers do on each
// system: on POSIX the port may be bound again at once after a restart
// (SO_REUSEADDR, which never lets two servers share a listening port); on
// Windows that option would let another program take the port over, so the
// port is claimed for this program alone (SO_EXCLUSIVEADDRUSE).
void PrepareListening(asio::ip::tcp::acceptor& acceptor, asio::error_code& failed);

}  // namespace ics307
