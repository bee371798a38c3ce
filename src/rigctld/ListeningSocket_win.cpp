/*
 * Claims the acceptor's port for this program alone on Windows through a boolean socket option; a
 * failure comes back in failed.
 */
#include "rigctld/ListeningSocket.h"

#include <winsock2.h>

#include <asio/detail/socket_option.hpp>

namespace ics307 {

void PrepareListening(asio::ip::tcp::acceptor& acceptor, asio::error_code& failed) {
  using ExclusiveAddressUse = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  acceptor.set_option(ExclusiveAddressUse(true), failed);
}

}  // namespace ics307
