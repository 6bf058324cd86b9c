#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>

// Feedback ("意见反馈"): a free text sent to the service as typed. The submit button takes touches
// only while there is text; a text of only blanks is refused with an alert.
class DLNFeedbackViewController : public RKBaseController, public ui::TextViewDelegate {
 public:
  static constexpr const char* kTitle = "意见反馈";
  static constexpr const char* kPlaceholder = "请输入您的意见或建议";
  static constexpr const char* kSubmitTitle = "提交";
  static constexpr const char* kEmptyAlert = "请输入反馈内容";
  static constexpr const char* kEmptyAlertButton = "好的";
  static constexpr const char* kThanksAlert = "已收到您的建议,感谢您的支持";
  static constexpr const char* kThanksAlertButton = "确定";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The swipe back never starts here; the back button ends editing first.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }
  void onReturnBtnClicked() override;

  void textViewDidBeginEditing(ui::TextView& textView) override;
  void textViewDidEndEditing(ui::TextView& textView) override;

  void clickBg();
  void clickSubmitButton();

  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
  const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }

 private:
  void textChanged();

  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> tipLabel_;
  std::shared_ptr<ui::Button> submitButton_;
  std::shared_ptr<ui::ProgressHUD> p_progressHUD_;
};
