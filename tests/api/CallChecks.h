#pragma once

#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "devservice/LocalService.h"
#include "model/api/RKUrlModel.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ServiceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Shared by the service-call tests: the area-prefixed service set, signatures computed independently
// of the client, and compact texts of what a block received.
namespace apitest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A service set with each area on its own path prefix of `base` ("<base>/_api", "<base>/_auth"...),
// so that a request shows which area it went to.
inline std::shared_ptr<RKUrlModel> areaPrefixedUrlModel(const std::string& base) {
  auto set = std::make_shared<RKUrlModel>();
  set->setApi(base + "/_api");
  set->setAuth(base + "/_auth");
  set->setAd(base + "/_ad");
  set->setShop(base + "/_shop");
  set->setUser(base + "/_user");
  set->setApp(base + "/_app");
  return set;
}

// The main client on the area-prefixed set of the local service, online and logged in with `token`
// and `phone`; its log lines are kept.
class LoggedInCallsTest : public testsupport::ServiceTest {
 protected:
  LoggedInCallsTest(std::string token, std::string phone) : token_(std::move(token)), phone_(std::move(phone)) {}

  void SetUp() override {
    ServiceTest::SetUp();
    RKHTTPClient::shareInstance().setUrlModel(areaPrefixedUrlModel(baseURL()));
    RKLog::setSink([this](const std::string& line) { logLines_.push_back(line); });
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject("USERDEFAULTS_NETWORK_STATUS", true);
    defaults.setObject("USERDEFAULTS_USER_TOKEN_KEY", token_);
    defaults.setObject("USERDEFAULTS_USER_PHONE_NUM_KEY", phone_);
    defaults.synchronize();
  }
  void TearDown() override {
    RKHTTPClient::shareInstance().cancelAllRequests();
    RKLog::setSink({});
    ServiceTest::TearDown();
  }

  std::vector<std::string> logLines_;

 private:
  std::string token_;
  std::string phone_;
};

// An absent text is "-".
inline std::string textOr(const std::optional<std::string>& text) { return text ? *text : "-"; }

// The records' ids joined with ",".
template <class T>
std::string ids(const std::vector<std::shared_ptr<T>>& list) {
  std::string out;
  for (const auto& item : list) out += (out.empty() ? "" : ",") + textOr(item->id);
  return out;
}

// The signing source of parameters: pairs sorted by key, "k=v" joined with "&", values unencoded.
inline std::string sortedPairs(Pairs pairs) {
  std::sort(pairs.begin(), pairs.end());
  std::string out;
  for (const auto& [key, value] : pairs) out += (out.empty() ? "" : "&") + key + "=" + value;
  return out;
}

// "ak" and "signature" of the request against an independent computation over `source`.
inline void expectSignedOver(const devservice::RecordedRequest& request, const std::string& source,
                             const std::string& token, const std::string& phone) {
  using foundation::Crypto;
  auto ak = request.header("ak");
  auto signature = request.header("signature");
  ASSERT_TRUE(ak && signature) << "unsigned request";
  auto decoded = Crypto::base64Decode(*ak);
  ASSERT_TRUE(decoded);
  size_t first = decoded->find(':');
  size_t second = decoded->find(':', first + 1);
  ASSERT_NE(second, std::string::npos);
  std::string timestamp = decoded->substr(first + 1, second - first - 1);
  EXPECT_EQ(decoded->substr(0, first), phone);
  EXPECT_EQ(decoded->substr(second + 1), Crypto::md5Hex(source)) << "source: " << source;
  EXPECT_EQ(*signature, Crypto::sha1Hex(token + timestamp + Crypto::md5Hex(timestamp + Crypto::md5Hex(source))));
}

}  // namespace apitest
