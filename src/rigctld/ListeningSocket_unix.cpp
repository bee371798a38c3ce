/*
 * Sets address reuse on the acceptor; a failure lands in failed, never thrown.
 */
#include "rigctld/ListeningSocket.h"

namespace ics307 {

void PrepareListening(asio::ip::tcp::acceptor& acceptor, asio::error_code& failed) {
  acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), failed);
}

}  // namespace ics307
