#pragma once

#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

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

 private:
  std::shared_ptr<VirtualClock> clock_;
  std::filesystem::path dataDir_;
};

// Spins the real event loop (network replies, queued signals) and the virtual clock's due work
// until `done` holds or `bound` real seconds have passed. Returns whether `done` held.
bool waitUntil(const std::function<bool()>& done, double bound = 10.0);

}  // namespace testsupport
