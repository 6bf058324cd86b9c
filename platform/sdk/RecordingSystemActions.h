#pragma once

#include "platform/sdk/SystemActions.h"

namespace sdk {

// For tests: records every request (see SystemActions' readers) and does nothing else; the app
// keeps running after exit().
class RecordingSystemActions : public SystemActions {
 protected:
  void showURL(const std::string&) override {}
  void showDialler(const std::string&) override {}
  void showSettings() override {}
  void leave(int) override {}
};

}  // namespace sdk
