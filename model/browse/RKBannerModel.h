/*
 * Holds one banner as optional texts, so an unset field differs from an empty one.
 */
#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One banner of the home carousel.
class RKBannerModel : public foundation::Record {
 public:
  std::optional<std::string> picUri;
  std::optional<std::string> status;
  std::optional<std::string> title;
  // Text compares character by character, so "10" sorts before "9" unless converted first.
  std::optional<std::string> orderNo;
  std::optional<std::string> type;
  std::optional<std::string> descp;
  std::optional<std::string> url;

 protected:
  void describe(foundation::RecordFields& f) override;
};
