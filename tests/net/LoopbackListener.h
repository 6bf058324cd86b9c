#pragma once

// The listening socket of the net tests' hand-made servers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace nettests {

// A socket listening on a free port of 127.0.0.1 with room for `backlog` waiting connections, and
// that port; `sendBuffer` bytes of send buffer for each connection it accepts when above zero. The
// socket with port 0 when it could not listen (a test then fails on its first request).
struct LoopbackListener {
  int socket = -1;
  int port = 0;
};

inline LoopbackListener listenOnLoopback(int backlog, int sendBuffer = 0) {
  LoopbackListener listener;
  listener.socket = ::socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  ::setsockopt(listener.socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (sendBuffer > 0) ::setsockopt(listener.socket, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener.socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      ::listen(listener.socket, backlog) == 0 &&
      ::getsockname(listener.socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    listener.port = ntohs(address.sin_port);
  }
  return listener;
}

}  // namespace nettests
