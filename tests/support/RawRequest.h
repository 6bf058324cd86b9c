#pragma once

// Requests as a program other than the app may send them to a service on loopback: bytes as they
// stand on a connection of their own, bodies packed by zlib, and what the service's process then
// holds in memory.

#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>

namespace testsupport {

// A connection of its own to a service on 127.0.0.1, on which a test sends what it likes and then
// reads the answer to the end (or to a time-out far past any answer).
class RawConnection {
 public:
  explicit RawConnection(int port) : sock_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{30, 0};
    ::setsockopt(sock_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(sock_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    connected_ = ::connect(sock_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(sock_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False once the service takes no more (it answered and closed the connection).
  bool send(const std::string& bytes) {
    for (std::size_t sent = 0; connected_ && sent < bytes.size();) {
      const ssize_t n = ::send(sock_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
      sent_ += static_cast<std::size_t>(n);
    }
    return connected_;
  }
  // How many bytes the system has taken to send on this connection, in all.
  std::size_t sent() const { return sent_; }
  // The socket, for a test that waits on it or sends without blocking.
  int socket() const { return sock_; }
  // Whether an answer has begun to come, looked at without waiting or taking it.
  bool answerBegun() {
    char byte;
    return connected_ && ::recv(sock_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
  }
  // Waits for what comes next of the answer (up to the time-out) and takes it; empty once the
  // service closed the connection.
  std::string next() {
    char buffer[4096];
    const ssize_t got = connected_ ? ::recv(sock_, buffer, sizeof buffer, 0) : 0;
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  }
  // Tells the service that nothing more comes.
  void endSending() { ::shutdown(sock_, SHUT_WR); }
  std::string answer() {
    std::string answer;
    char buffer[4096];
    for (ssize_t got; connected_ && (got = ::recv(sock_, buffer, sizeof buffer, 0)) > 0;) {
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer;
  }

 private:
  int sock_;
  bool connected_ = false;
  std::size_t sent_ = 0;
};

// What the service on `port` answers to `request`, sent as it stands.
inline std::string rawAnswer(int port, const std::string& request) {
  RawConnection connection(port);
  connection.send(request);
  return connection.answer();
}

inline constexpr int kGzip = 16 + MAX_WBITS;
inline constexpr int kDeflate = MAX_WBITS;

// `text`, then `zeros` zero bytes, then `tail`, packed by zlib as gzip (kGzip) or deflate
// (kDeflate) as it goes, so that a body of any unpacked size is made without holding it.
inline std::string packed(const std::string& text, int format, std::size_t zeros = 0, const std::string& tail = "") {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, format, 9, Z_DEFAULT_STRATEGY);
  std::string out;
  auto feed = [&](const std::string& bytes, std::size_t size, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(size);
    unsigned char buffer[64 * 1024];
    do {
      stream.next_out = buffer;
      stream.avail_out = sizeof buffer;
      deflate(&stream, flush);
      out.append(reinterpret_cast<char*>(buffer), sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  feed(text, text.size(), Z_NO_FLUSH);
  const std::string block(1024 * 1024, '\0');
  for (std::size_t left = zeros; left > 0;) {
    const std::size_t size = std::min(left, block.size());
    feed(block, size, Z_NO_FLUSH);
    left -= size;
  }
  feed(tail, tail.size(), Z_FINISH);
  deflateEnd(&stream);
  return out;
}

// What a process's status file ("/proc/self/status", "/proc/<pid>/status") says of `field`
// ("VmRSS", "VmHWM"), in KiB; -1 when it does not say.
inline long long statusKiB(const std::string& statusFile, const std::string& field) {
  std::ifstream status(statusFile);
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace testsupport
