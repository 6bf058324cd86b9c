#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The home feed's address bar, 44 points high: where the phone is, a button that asks for the
// address again, and the industry filter's button with its arrow.
class RKHomeAddressView : public ui::View {
 public:
  static constexpr double kHeight = 44;

  RKHomeAddressView();

  const std::shared_ptr<ui::Label>& addressLab() const { return addressLab_; }
  const std::shared_ptr<ui::Button>& refreshBtn() const { return refreshBtn_; }
  const std::shared_ptr<ui::Button>& industryBtn() const { return industryBtn_; }
  const std::shared_ptr<ui::ImageView>& expandImg() const { return expandImg_; }

  void setRefreshAddressBlock(std::function<void()> block) { refreshAddressBlock_ = std::move(block); }
  void setAllIndustryBlock(std::function<void()> block) { allIndustryBlock_ = std::move(block); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> pinImg_;
  std::shared_ptr<ui::Label> addressLab_;
  std::shared_ptr<ui::Button> refreshBtn_;
  std::shared_ptr<ui::Button> industryBtn_;
  std::shared_ptr<ui::ImageView> expandImg_;
  std::shared_ptr<ui::View> line_;
  std::function<void()> refreshAddressBlock_;
  std::function<void()> allIndustryBlock_;
};
