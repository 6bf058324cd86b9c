#pragma once

#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "api/RKServiceHosts.h"
#include "api/Utils.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ServiceTest.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apitest {

// What one call of the main client delivered: which block ran, how often, and with what.
struct Outcome {
  int successes = 0;
  int failures = 0;
  Json data;
  std::optional<std::string> message;
  int calls() const { return successes + failures; }
};

// The local service plus a main client that is online, starts from the built-in set of this
// service, logs into a list and has no requests left over from an earlier test.
class ApiServiceTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    defaults().setObject("USERDEFAULTS_NETWORK_STATUS", true);
    RKHTTPClient::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
    RKHTTPClient::setLoginCheckHook([this] { ++loginChecks_; });
    RKLog::setSink([this](const std::string& line) { logLines_.push_back(line); });
  }
  void TearDown() override {
    RKHTTPClient::shareInstance().cancelAllRequests();
    RKHTTPClient::setLoginCheckHook({});
    RKLog::setSink({});
    Utils::setCoordinateProvider({});
    ServiceTest::TearDown();
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }
  static RKHTTPClient& client() { return RKHTTPClient::shareInstance(); }

  // Blocks that record into a shared outcome (a request may outlive the test's locals).
  static RKHTTPClient::Success successInto(const std::shared_ptr<Outcome>& outcome) {
    return [outcome](const Json& data) {
      ++outcome->successes;
      outcome->data = data;
    };
  }
  static RKHTTPClient::Failure failureInto(const std::shared_ptr<Outcome>& outcome) {
    return [outcome](const std::optional<std::string>& message) {
      ++outcome->failures;
      outcome->message = message;
    };
  }
  bool waitFor(const std::shared_ptr<Outcome>& outcome) {
    return testsupport::waitUntil([&] { return outcome->calls() > 0; });
  }

  int loginChecks() const { return loginChecks_; }
  const std::vector<std::string>& logLines() const { return logLines_; }

 private:
  int loginChecks_ = 0;
  std::vector<std::string> logLines_;
};

}  // namespace apitest
