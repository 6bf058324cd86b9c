#pragma once

// What the facade's feature files share when they form a call.

#include "api/RKDataHelper.h"
#include "api/RKHTTPClient.h"

#include <optional>
#include <string>
#include <vector>

namespace rkcalls {

inline RKHTTPClient& client() { return RKHTTPClient::shareInstance(); }

// A fixed path of the general API area.
inline std::string apiURL(const std::string& path) { return RKDataHelper::urlWith(RKDataHelper::Area::api, path); }

// A path of the general API area whose "%@" places take values by the path rule; absent when a
// value is refused (RKDataHelper::refuse).
inline std::optional<std::string> apiURL(const std::string& pattern, const std::vector<std::string>& values,
                                         bool escaped = false) {
  return RKDataHelper::urlWithValues(RKDataHelper::Area::api, pattern, values, escaped);
}

}  // namespace rkcalls
