#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// A full screen for the text of a default-template ad, at most 300 characters. "完成" hands the
// text to the opener and goes back; the back button goes back without a result.
class RKAdContentViewController : public RKBaseController, public ui::TextViewDelegate {
 public:
  using AdContentBlock = std::function<void(const std::string&)>;

  static constexpr const char* kTitle = "活动内容";
  static constexpr const char* kDoneTitle = "完成";
  static constexpr int kDoneTag = 2;
  static constexpr const char* kTooLong = "活动内容不能大于300个字";
  static constexpr const char* kTip = "请输入广告详情,最多300字";
  static constexpr std::size_t kMaxLength = 300;

  const std::optional<std::string>& content() const { return content_; }
  void setContent(std::optional<std::string> content) { content_ = std::move(content); }
  void setAdContentBlock(AdContentBlock block) { adContentBlock_ = std::move(block); }

  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& tipLab() const { return tipLab_; }
  const std::shared_ptr<ui::Button>& bgBtn() const { return bgBtn_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;

  void textViewDidBeginEditing(ui::TextView& textView) override;
  void textViewDidEndEditing(ui::TextView& textView) override;

  // "完成": a text within the limit goes to the opener, then the screen goes.
  void clickDone();
  // The background button: ends editing.
  void clickBgBtn();

 private:
  void buildViews();

  std::optional<std::string> content_;
  AdContentBlock adContentBlock_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> tipLab_;
  std::shared_ptr<ui::Button> bgBtn_;
};
