#pragma once

#include "platform/sdk/Share.h"

namespace sdk {

// For tests: keeps each sheet as a record without showing anything; choose() plays the user
// picking a platform on the last sheet.
class RecordingShare : public Share {
 public:
  void choose(const std::string& platform) {
    if (!records().empty()) recordChoice(records().size() - 1, platform);
  }
  // The screens the sheets were presented over, in order.
  const std::vector<void*>& presenters() const { return presenters_; }

 protected:
  void present(void* presenter, size_t) override { presenters_.push_back(presenter); }

 private:
  std::vector<void*> presenters_;
};

}  // namespace sdk
