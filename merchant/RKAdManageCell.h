#pragma once

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
}

// The store home's row of ad tools: ad manager (1), ad analysis (2), time-limited offer (3),
// reported through the block.
class RKAdManageCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdManageCell";
  static constexpr double kHeight = 60;

  RKAdManageCell();

  std::function<void(long tag)> RKAdManageBlock;

  void clickAdManageBtn();
  void clickADAnalyseBtn();
  void clickTimeLimitBtn();

  const std::shared_ptr<ui::Button>& adManageBtn() const { return buttons_[0]; }
  const std::shared_ptr<ui::Button>& adAnalyseBtn() const { return buttons_[1]; }
  const std::shared_ptr<ui::Button>& timeLimitBtn() const { return buttons_[2]; }

  void layoutSubviews() override;

 private:
  void report(long tag);
  std::shared_ptr<ui::Button> buttons_[3];
};
