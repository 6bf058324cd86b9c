#pragma once

// Test helpers of the net tests for replies that never end.

#include "tests/net/LoopbackListener.h"
#include "tests/support/AppTest.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime has it; GCC ships no header that declares it.
extern "C" void __sanitizer_purge_allocator();
#endif

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace nettests {

// A loopback HTTP server that answers every request with an endless chunked JSON text, 1 MiB a
// chunk, as fast as the client takes it, and tells when the client has closed the connection; a
// request for a path beginning "/moved" is sent on to "/endless" (302), and one for a path beginning
// "/gzip" gets the same text gzip-encoded (each chunk 1 MiB of text in about 1 KiB). Plain sockets on a thread
// of its own, so that the stream goes on whatever the app's event loop does. A stream ends after
// 1 GiB, so that a client that never stops cannot exhaust the machine's memory.
class EndlessChunkServer {
 public:
  static constexpr size_t kChunkBytes = 1024 * 1024;
  static constexpr size_t kMostBodyBytes = size_t{1} << 30;

  EndlessChunkServer() {
    // Sent at the pace the client reads, as over a network, not from a deep kernel queue.
    const LoopbackListener listener = listenOnLoopback(8, 256 * 1024);
    listener_ = listener.socket;
    port_ = listener.port;
    if (port_ == 0) return;
    thread_ = std::thread([this] { serve(); });
  }

  ~EndlessChunkServer() {
    stopping_ = true;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
    }
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Connections that the client has closed while the stream went on.
  size_t closedByClient() const { return closedByClient_; }
  // Connections accepted so far.
  size_t connections() const { return connections_; }
  // Requests sent on to "/endless".
  size_t redirects() const { return redirects_; }
  // Bytes of body sent on the current (or, once closed, the last) connection.
  size_t bodyBytesSent() const { return bodyBytesSent_; }
  // Blocks the calling thread, its event loop included, until `bytes` of body have been sent or
  // `seconds` have passed; whether they were sent.
  bool waitForBodyBytes(size_t bytes, double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return sent_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return bodyBytesSent_ >= bytes; });
  }

 private:
  void serve() {
    std::string chunk = "100000\r\n[";
    while (chunk.size() < 8 + kChunkBytes) chunk += "1,";
    chunk.resize(8 + kChunkBytes);
    chunk += "\r\n";
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        connection_ = fd;
      }
      bodyBytesSent_ = 0;
      ++connections_;
      std::string target;
      if (readRequest(fd, target)) {
        if (target.rfind("/moved", 0) == 0) {
          std::string moved = "HTTP/1.1 302 Found\r\nLocation: /endless\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          ::send(fd, moved.data(), moved.size(), MSG_NOSIGNAL);
          ++redirects_;
        } else if (target.rfind("/gzip", 0) == 0) {
          streamGzip(fd, chunk.substr(8, kChunkBytes));
        } else {
          stream(fd, chunk);
        }
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        connection_ = -1;
      }
      ::close(fd);
    }
  }

  // Reads the head and as much body as it declares; `target` is the request's path and query.
  bool readRequest(int fd, std::string& target) {
    std::string received;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    while (!stopping_) {
      if (headEnd != std::string::npos && received.size() >= headEnd + 4 + bodyLength) return true;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      received.append(buffer, static_cast<size_t>(n));
      if (headEnd == std::string::npos && (headEnd = received.find("\r\n\r\n")) != std::string::npos) {
        std::string head = received.substr(0, headEnd);
        if (size_t space = head.find(' '); space != std::string::npos) {
          target = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        }
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (size_t at = head.find("\r\ncontent-length:"); at != std::string::npos) {
          bodyLength = std::stoul(head.substr(at + 17));
        }
      }
    }
    return false;
  }

  void stream(int fd, const std::string& chunk) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    if (::send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size())) return;
    while (!stopping_ && bodyBytesSent_ < kMostBodyBytes) {
      size_t offset = 0;
      while (offset < chunk.size()) {
        ssize_t n = ::send(fd, chunk.data() + offset, chunk.size() - offset, MSG_NOSIGNAL);
        if (n <= 0) {
          if (!stopping_) ++closedByClient_;
          return;
        }
        offset += static_cast<size_t>(n);
        bodyBytesSent_ += static_cast<size_t>(n);
      }
      sent_.notify_all();
    }
  }

  // The text, gzip-encoded without end: a first piece (with the gzip header), then one piece again
  // and again, each a flush point from which the text goes on.
  void streamGzip(int fd, const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return;
    auto compress = [&z](const std::string& in) {
      std::string out(in.size() / 100 + 4096, '\0');
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
      z.avail_in = static_cast<uInt>(in.size());
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, Z_FULL_FLUSH);
      out.resize(out.size() - z.avail_out);
      return out;
    };
    auto framed = [](const std::string& piece) {
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      return size + piece + "\r\n";
    };
    const std::string first = framed(compress(text)), again = framed(compress(text));
    deflateEnd(&z);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
                       "Transfer-Encoding: chunked\r\n\r\n";
    if (::send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size())) return;
    const std::string* piece = &first;
    while (!stopping_ && bodyBytesSent_ < kMostBodyBytes) {
      ssize_t n = ::send(fd, piece->data(), piece->size(), MSG_NOSIGNAL);
      if (n != static_cast<ssize_t>(piece->size())) {
        if (!stopping_) ++closedByClient_;
        return;
      }
      bodyBytesSent_ += piece->size();
      piece = &again;
      sent_.notify_all();
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable sent_;
  int connection_ = -1;
  std::atomic<size_t> closedByClient_{0};
  std::atomic<size_t> redirects_{0};
  std::atomic<size_t> connections_{0};
  std::atomic<size_t> bodyBytesSent_{0};
};

// The process's resident memory in bytes, once the allocator has returned what it can (under the
// address sanitizer, also what it holds back to catch uses after free).
inline std::int64_t residentBytesNow() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#endif
  ::malloc_trim(0);
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<std::int64_t>(resident) * ::sysconf(_SC_PAGESIZE);
}

// The most the kernel buffers of one TCP connection may hold on the way, sender's ("tcp_wmem")
// and receiver's ("tcp_rmem") together, in bytes.
inline std::int64_t socketBufferLimitBytes() {
  std::int64_t total = 0;
  for (const char* path : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
    long least = 0, initial = 0, most = 0;
    if (FILE* sizes = std::fopen(path, "r")) {
      if (std::fscanf(sizes, "%ld %ld %ld", &least, &initial, &most) != 3) most = 0;
      std::fclose(sizes);
    }
    total += most > 0 ? most : 8 * 1024 * 1024;
  }
  return total;
}

inline std::string mib(std::int64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

// After a failed transfer: the server sees one more connection closed than `closed` (which then
// counts it), and the process's memory stays still afterwards. The resident bytes at the close.
inline std::int64_t expectClosedAndMemoryStill(const EndlessChunkServer& server, size_t& closed) {
  EXPECT_TRUE(testsupport::waitUntil([&] { return server.closedByClient() > closed; }, 5))
      << "the connection stays open; " << mib(server.bodyBytesSent()) << " sent";
  closed = server.closedByClient();
  const std::int64_t atClose = residentBytesNow();
  testsupport::waitUntil([] { return false; }, 0.2);
  const std::int64_t after = residentBytesNow();
  EXPECT_LT(after - atClose, 4 * 1024 * 1024)
      << mib(atClose) << " resident when the connection closed, " << mib(after) << " later";
  return atClose;
}

}  // namespace nettests
