#pragma once

#include <sys/types.h>

#include <string>

// The demo service as the app runs it: `orvalo_service --data-dir DIR`, which prints its address
// on a line of its own and serves until its standard input closes. Its standard error goes to a
// log file.
class DemoScaleService {
 public:
  DemoScaleService() = default;
  ~DemoScaleService();
  DemoScaleService(const DemoScaleService&) = delete;
  DemoScaleService& operator=(const DemoScaleService&) = delete;

  // Launches the service and waits for its address (up to `waitSeconds`); false with the reason
  // when it ends first, prints something else or stays silent.
  bool start(const std::string& program, const std::string& dataDir, const std::string& logFile,
             std::string* error, double waitSeconds = 900);
  // Closes its input and waits for it to end (it is sent SIGTERM after 60 s). True when it ended
  // by itself with status 0.
  bool stop();

  bool running() const { return pid_ > 0; }
  const std::string& baseURL() const { return baseURL_; }
  // From the launch to its first answer.
  double startSeconds() const { return startSeconds_; }
  // What /proc says the process holds in memory now (VmRSS, KiB); -1 when it cannot be read.
  long residentKiB() const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;   // our end of its standard input
  int output_ = -1;  // our end of its standard output
  std::string baseURL_;
  double startSeconds_ = 0;
};
