#pragma once

#include "model/api/RKUrlModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The service's addresses, all taken from the configuration ("service.api", "service.auth", ...,
// "service.resources"), and the rule that keeps downloaded addresses on the service's own hosts:
// signed requests and passwords may only go to a configured service address (same scheme, host
// and port) or to a host inside one of "service.allowedDomains" reached with the scheme and port
// of a configured service address. Pointing the configuration at one service (--service URL)
// rewrites every entry under "service", that list included, so then only that URL's origin is
// allowed.
class RKServiceHosts {
 public:
  // The configured base address of an area ("api", "auth", "ad", "shop", "user", "app",
  // "resources"), without a trailing "/"; empty when not configured.
  static std::string baseAddress(const std::string& area);
  // A new set holding the configured base address of each of the six areas.
  static std::shared_ptr<RKUrlModel> builtInUrlModel();
  // The resources host's template: its base address followed by the placeholder.
  static std::string resourcesTemplate();

  // Host of an http or https URL, in lower case. Absent when the text is no such URL or its
  // authority is anything but a plain host and port (user info, blanks, escapes, back slashes, a
  // port above 65535).
  static std::optional<std::string> hostOf(const std::string& url);
  // Whether a downloaded address may be used.
  static bool isAllowed(const std::string& url);
  // isAllowed for each area of a set; on refusal `reason` names the first area that fails.
  static bool isAllowed(const RKUrlModel& set, std::string* reason = nullptr);
};
