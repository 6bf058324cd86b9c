#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// A district's launch page as the service publishes it and "USERDEFAULTS_OPENPAGE" keeps it:
// its picture and the window (milliseconds since 1970) in which it is shown. `type` 0 closes by
// itself; any other value waits for the skip button.
class RKOpenPageModel : public foundation::Record {
 public:
  static constexpr const char* kStoredKey = "USERDEFAULTS_OPENPAGE";

  std::optional<double> endTime;
  std::optional<std::string> img;
  std::optional<double> startTime;
  std::optional<double> type;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.number("endTime", endTime);
    f.text("img", img);
    f.number("startTime", startTime);
    f.number("type", type);
  }
};
