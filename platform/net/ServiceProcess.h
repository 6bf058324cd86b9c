#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net {

// A service run as a child process that names its address (an http URL) as the first line of its
// output once it answers, and serves until its input closes. Starting it waits for as long as the
// child lives and has not named its address yet, up to a bound: a service on much data takes a
// while, one that ends or hangs must not keep the caller waiting. The child's error output goes
// on to the caller's as it comes. Its end is collected (no zombie is left) and told of whether the
// caller's event loop existed when it started or not. Main thread only.
class ServiceProcess {
 public:
  enum class Outcome {
    Ready,       // it named its address
    NotRun,      // the program could not be run
    Ended,       // it ended before naming an address
    OutOfTime,   // it lived past the bound without naming one
    NoAddress,   // its first line was no http address
  };

  struct Waiting {
    // How long a start may take before the child counts as hung.
    double boundSeconds = 120;
    // Seconds from any fixed point; the steady clock when not given.
    std::function<double()> now;
    // The longest one look at the child blocks: how often the clock and the bound are read.
    int sliceMilliseconds = 250;
    // Runs once when the start has taken this long, so that a slow start can be told about.
    double slowAfterSeconds = 5;
    std::function<void()> onSlow;
  };

  ServiceProcess();
  // Stops a child still running.
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // Runs `program` and waits for its address. A child that does not become ready is ended here.
  Outcome start(const std::string& program, const std::vector<std::string>& arguments, const Waiting& waiting);
  Outcome start(const std::string& program, const std::vector<std::string>& arguments) {
    return start(program, arguments, Waiting());
  }
  // The same in two steps, so that the caller makes its own start while the child makes its own:
  // launch runs `program` and returns at once (false, with the failure, when it cannot be run);
  // waitForAddress then waits for the address as start does, the bound counted from the wait.
  // Without a launch before it, the wait tells NotRun. Both may come before the application
  // object is made.
  bool launch(const std::string& program, const std::vector<std::string>& arguments);
  Outcome waitForAddress(const Waiting& waiting);

  const std::string& address() const { return address_; }
  // Why the last start failed, as words that follow "the service did not start: ".
  const std::string& failure() const { return failure_; }
  // The last whole line the child wrote on its error output: the reason a service that ends
  // gives. Empty when it wrote none.
  const std::string& lastErrorLine() const;
  // Looks at the child now: an end not yet collected is collected here.
  bool isRunning() const;
  // Runs `then`, with why, when the child ends by itself once it named its address (not after
  // endInput() or stop()); from the caller's event loop, which must exist by now (the
  // application object is made), however early the child was launched. A child that ended
  // already is told of at once.
  void whenEnded(std::function<void(const std::string& why)> then);
  // Closes the child's input, which ends it, without waiting for its end: the caller goes on
  // with its own while the child ends. stop() waits for it.
  void endInput();
  // Closes the child's input, which ends it, and kills it when it has not ended within `seconds`.
  void stop(double seconds = 2);

 private:
  class Child;
  std::unique_ptr<Child> child_;
  std::string address_;
  std::string failure_;
};

}  // namespace net
