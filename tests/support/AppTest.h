#pragma once

#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace testsupport {

// Base fixture: a fresh data directory (user defaults start empty) and the virtual clock.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  VirtualClock& clock() { return *clock_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // Reloads the user defaults from disk, as a restart of the app would.
  void restartDefaults();
  // User defaults written as the running app writes them (together, half a second after the
  // first change) until the test ends.
  void writeDefaultsAsTheAppDoes();
  // The defaults file's text as it is on disk now: what a killed app would start again with.
  std::string defaultsOnDisk() const;

 private:
  std::shared_ptr<VirtualClock> clock_;
  std::filesystem::path dataDir_;
};

// Spins the real event loop (network replies, queued signals) and the virtual clock's due work
// until `done` holds or `bound` real seconds have passed. Returns whether `done` held.
bool waitUntil(const std::function<bool()>& done, double bound = 10.0);

// The app's work in flight (requests and picture downloads not yet answered and let go), one per
// line, for a failure message.
std::string workInFlight();

// One test of this executable run again in a process of its own, with `environment` added to
// this process's (a test tells the child by a variable of its own). What it printed, both streams.
struct ChildRun {
  bool exitedNormally = false;
  int exitCode = -1;
  std::string output;
  bool passed() const {
    return exitedNormally && exitCode == 0 && output.find("[  PASSED  ] 1 test") != std::string::npos;
  }
};
ChildRun runTestInChild(const std::string& testName, const std::map<std::string, std::string>& environment);

}  // namespace testsupport
