#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "shell/RKBaseController.h"

#include <memory>

// What the four steps of the profile wizard collect, one dictionary handed from step to step:
// "gender" ("0" or "1"), "age" (the birth year as text) and "salary" (the chosen salary entry's
// dictionary).
using JMVWizardInfo = std::shared_ptr<Json>;

// Step 1 of the profile wizard, which the answer gate of the ad detail opens: the sex. Either
// button stores it and goes on to the birth year.
class JMVGenderViewController : public RKBaseController {
 public:
  static constexpr const char* kTitle = "选择你的性别(1/4)";

  void viewDidLoad() override;
  void buttonClick(const ui::Button* sender);

  // Made empty on first use when none was set.
  const JMVWizardInfo& userInfo();
  void setUserInfo(JMVWizardInfo info) { userInfo_ = std::move(info); }
  const std::shared_ptr<ui::Button>& boyButton() const { return boyButton_; }
  const std::shared_ptr<ui::Button>& girlButton() const { return girlButton_; }

 private:
  void p_initUI();

  JMVWizardInfo userInfo_;
  std::shared_ptr<ui::Button> boyButton_, girlButton_;
};
