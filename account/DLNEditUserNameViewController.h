#pragma once

#include "platform/ui/TextField.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>

// Edits the nickname in one text field; the back button hands the typed text back as it stands
// (an empty text included). It talks to no service.
class DLNEditUserNameViewController : public RKBaseController {
 public:
  static constexpr const char* kTitle = "昵称";

  using UsernameBlock = std::function<void(const std::string& name)>;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // The back button is the one way back: it delivers the name.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  void onReturnBtnClicked() override;

  const std::string& currentName() const { return currentName_; }
  void setCurrentName(const std::string& name) { currentName_ = name; }
  void setUsernameBlock(UsernameBlock block) { usernameBlock_ = std::move(block); }
  const std::shared_ptr<ui::TextField>& usernameTextField() const { return usernameTextField_; }

 private:
  std::string currentName_;
  UsernameBlock usernameBlock_;
  std::shared_ptr<ui::TextField> usernameTextField_;
};
