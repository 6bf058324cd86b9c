#pragma once

// What the facade's feature files share when they form a call.

#include "api/RKDataHelper.h"
#include "api/RKHTTPClient.h"

#include <initializer_list>
#include <string>

namespace rkcalls {

inline RKHTTPClient& client() { return RKHTTPClient::shareInstance(); }

// A path of the general API area, its "%@" places filled in order.
inline std::string apiURL(const std::string& pattern, std::initializer_list<std::string> arguments = {}) {
  return RKDataHelper::urlWith(RKDataHelper::Area::api, RKDataHelper::pathWith(pattern, arguments));
}

}  // namespace rkcalls
