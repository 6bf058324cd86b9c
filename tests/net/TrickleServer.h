#pragma once

// A loopback HTTP server whose pictures trickle, for the net tests.

#include "tests/net/LoopbackListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettests {

// Answers "/trickle.png" with a picture of 100,000 bytes declared that comes at 2 bytes a second
// (the first 2 at once) and never ends in a test's time; "/held-moved.png" with nothing until
// release(), then a redirect to "/trickle.png"; "/picture.png" with the picture it was given, at
// once; anything else with 404. Each connection on a thread of its own, at the server's real pace.
class TrickleServer {
 public:
  explicit TrickleServer(std::string picture) : picture_(std::move(picture)) {
    const LoopbackListener listener = listenOnLoopback(16);
    listener_ = listener.socket;
    port_ = listener.port;
    if (port_ == 0) return;
    acceptor_ = std::thread([this] { accept(); });
  }

  ~TrickleServer() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::thread& connection : connections_) connection.join();
    ::close(listener_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Downloads of "/trickle.png" that have had their first bytes and go on.
  int trickling() const { return trickling_; }
  // Connections the client closed while the server still had more to send or was holding.
  int closedByClient() const { return closedByClient_; }
  // Answers to "/held-moved.png" go out from now on.
  void release() { released_ = true; }

 private:
  void accept() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      connections_.emplace_back([this, fd] {
        serve(fd);
        ::close(fd);
      });
    }
  }

  // Waits up to `ms` for the client; false when it has closed the connection.
  bool clientStays(int fd, int ms) {
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, ms) <= 0) return true;
    char byte;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
  }

  void send(int fd, const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  void serve(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    const size_t space = request.find(' ');
    std::string target = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    target = target.substr(0, target.find('?'));  // a query tells downloads apart, nothing more
    if (target == "/picture.png") {
      send(fd, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(picture_.size()) +
                   "\r\nConnection: close\r\n\r\n" + picture_);
    } else if (target == "/held-moved.png") {
      while (!released_) {
        if (stopping_) return;
        if (!clientStays(fd, 20)) {
          ++closedByClient_;
          return;
        }
      }
      send(fd, "HTTP/1.1 302 Found\r\nLocation: /trickle.png\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (target == "/trickle.png") {
      send(fd, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n\x89P");
      ++trickling_;
      for (int waited = 0; !stopping_;) {
        if (!clientStays(fd, 50)) {
          ++closedByClient_;
          break;
        }
        if ((waited += 50) < 1000) continue;
        waited = 0;
        send(fd, "NG");
      }
      --trickling_;
    } else {
      send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
  }

  std::string picture_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> released_{false};
  std::atomic<int> trickling_{0};
  std::atomic<int> closedByClient_{0};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace nettests
