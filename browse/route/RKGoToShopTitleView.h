#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
}

// The route screen's three mode buttons, laid over the navigation bar: walking, transit and
// driving. A tap highlights the button and hands its mode (1, 2, 3) to pathPlanBlock.
class RKGoToShopTitleView : public ui::View {
 public:
  using PathPlanBlock = std::function<void(long mode)>;

  // The titles and look the buttons start with; walking is the highlighted one.
  static constexpr const char* kWalkTitle = "步行";
  static constexpr const char* kBusTitle = "公交";
  static constexpr const char* kCarTitle = "打车";
  static constexpr double kDimmedAlpha = 0.7;

  RKGoToShopTitleView();
  // The view as its layout makes it: the three buttons with their first titles.
  static std::shared_ptr<RKGoToShopTitleView> loadFromNib();

  const std::shared_ptr<ui::Button>& walkBtn() const { return walkBtn_; }
  const std::shared_ptr<ui::Button>& busBtn() const { return busBtn_; }
  const std::shared_ptr<ui::Button>& carBtn() const { return carBtn_; }

  const PathPlanBlock& pathPlanBlock() const { return pathPlanBlock_; }
  void setPathPlanBlock(PathPlanBlock block) { pathPlanBlock_ = std::move(block); }

  void clickWalkBtn(ui::Button& sender);
  void clickBusBtn(ui::Button& sender);
  void clickCarBtn(ui::Button& sender);
  // The button's title in the normal state.
  void setBtn(ui::Button& button, const std::string& Title);

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Button> makeButton(const char* title, double alpha);
  void highlight(ui::Button& chosen, long mode);

  std::shared_ptr<ui::Button> walkBtn_;
  std::shared_ptr<ui::Button> busBtn_;
  std::shared_ptr<ui::Button> carBtn_;
  PathPlanBlock pathPlanBlock_;
};
