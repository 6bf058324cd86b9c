#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// One entry of the basic-data version list: "name" selects the list, "version" is
// compared as text with the stored one and "url" is where the list is downloaded from.
class RKBasicDataVersionModel : public foundation::Record {
 public:
  std::optional<std::string> descp;
  std::optional<std::string> name;
  std::optional<std::string> releaseTime;
  std::optional<std::string> type;
  std::optional<std::string> url;
  std::optional<std::string> version;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("descp", descp);
    f.text("name", name);
    f.text("releaseTime", releaseTime);
    f.text("type", type);
    f.text("url", url);
    f.text("version", version);
  }
};
