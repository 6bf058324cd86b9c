#pragma once

#include "devservice/LocalService.h"
#include "platform/foundation/Crypto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Checks shared by the service-call tests: signatures computed independently of the client, and
// compact texts of what a block received.
namespace apitest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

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
