#pragma once

#include <string>

namespace testsupport {

// A port of 127.0.0.1 that another program holds: it takes connections and never answers. What
// an app asks of it stays in flight; a server that wants the port cannot listen on it.
class SilentPort {
 public:
  // A free port, or `port` itself (0: any free one); ok() tells whether it is held.
  explicit SilentPort(int port = 0);
  ~SilentPort();
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port of 127.0.0.1 free as this returns, for a program to listen on; 0 when none is.
int freeLoopbackPort();

}  // namespace testsupport
