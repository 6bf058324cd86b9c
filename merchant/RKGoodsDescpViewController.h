#pragma once

#include "platform/ui/TextViewDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Label;
class TextView;
}  // namespace ui

// "宝贝描述": a full-screen editor for a description. The keyboard opens at once, so the
// placeholder stays until the first character rather than going when editing begins. "完成" hands the whole text (also an empty
// one) to the opener and pops; the back button pops without handing anything.
class RKGoodsDescpViewController : public RKBaseController, public ui::TextViewDelegate {
 public:
  static constexpr const char* kTitle = "宝贝描述";
  static constexpr const char* kPlaceholder = "请输入描述内容";

  void setDescpStr(std::string descpStr) { descpStr_ = std::move(descpStr); }
  void setGoodsDescpBlock(std::function<void(const std::string&)> block) { goodsDescpBlock_ = std::move(block); }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void p_clickRightBtn();

  void textViewDidChange(ui::TextView& textView) override;
  void textViewDidEndEditing(ui::TextView& textView) override;

  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& tipLab() const { return tipLab_; }

 private:
  std::string descpStr_;
  std::function<void(const std::string&)> goodsDescpBlock_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> tipLab_;
};
