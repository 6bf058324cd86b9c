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
  const std::vector<ui::ViewController*>& presenters() const { return presenters_; }

 protected:
  void present(ui::ViewController* presenter, size_t) override { presenters_.push_back(presenter); }

 private:
  std::vector<ui::ViewController*> presenters_;
};

}  // namespace sdk
