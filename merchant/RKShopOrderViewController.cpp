#include "merchant/RKShopOrderViewController.h"

#include "api/RKDataHelper.h"
#include "merchant/RKGoodsOrderListViewController.h"
#include "merchant/RKShopConsumeListViewController.h"
#include "shell/RKShopOrderTexts.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "shell/RKCustomButton.h"
#include "shell/UIColor+HexString.h"

void RKShopOrderViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  setRightBarButtonWithImage("ic_more", std::nullopt, 1, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKShopOrderViewController>(weak.lock())) self->clickMoreBtn();
  });

  goodsPage_ = std::make_shared<RKGoodsOrderListViewController>(shopId_);
  consumePage_ = std::make_shared<RKShopConsumeListViewController>(shopId_);
  addChildViewController(consumePage_);
  addChildViewController(goodsPage_);
  // Both pages load now: the goods list asks at once, the consumption list after its delay.
  view()->addSubview(goodsPage_->view());
  view()->addSubview(consumePage_->view());

  segmentControl_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{kConsumeSegment, kGoodsSegment});
  segmentControl_->setFrame({0, 0, 180, 30});
  segmentControl_->setTintColor(ui::Color::whiteColor());
  segmentControl_->setSelectedTitleColor(HexString::colorWithHexString(kBarColor));
  segmentControl_->addAction(ui::ControlEvent::ValueChanged, [weak] {
    auto self = std::dynamic_pointer_cast<RKShopOrderViewController>(weak.lock());
    if (self) self->switchView(self->segmentControl_->selectedSegmentIndex());
  });
  navigationItem().setTitleView(segmentControl_);
  segmentControl_->setSelectedSegmentIndex(0);
  switchView(0);
}

void RKShopOrderViewController::switchView(int index) {
  std::shared_ptr<ui::ViewController> shown, hidden;
  if (index == 1) {
    shown = goodsPage_;
    hidden = consumePage_;
  } else if (index == 0) {
    shown = consumePage_;
    hidden = goodsPage_;
  } else {
    return;
  }
  if (rightBarButton()) rightBarButton()->setHidden(index != 1);
  shown->view()->setFrame(view()->bounds());
  hidden->view()->setHidden(true);
  shown->view()->setHidden(false);
  if (currentPage_ == shown) return;
  // The page on show is the only child: the other keeps its view and rows, only out of sight.
  if (currentPage_) {
    currentPage_->view()->removeFromSuperview();
    currentPage_->removeFromParentViewController();
  }
  if (!shown->parentViewController()) addChildViewController(shown);
  if (!shown->view()->superview()) view()->addSubview(shown->view());
  currentPage_ = shown;
}

void RKShopOrderViewController::clickMoreBtn() {
  const std::string path = goodsPage_ ? goodsPage_->websiteOrdersUrl().value_or("") : std::string();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  if (path.empty()) {
    auto alert =
        std::make_shared<ui::AlertView>(kNoOrdersTitle, "", std::nullopt, std::vector<std::string>{"确定"});
    alert->show();
    return;
  }
  auto alert = std::make_shared<ui::AlertView>(kOpenWebTitle, "", std::string("取消"), std::vector<std::string>{"确定"},
                                               [weak, path](ui::AlertView&, int buttonIndex) {
                                                 if (buttonIndex == 0) return;
                                                 auto self = std::dynamic_pointer_cast<RKShopOrderViewController>(weak.lock());
                                                 if (self) self->openWebOrders(path);
                                               });
  alert->show();
}

void RKShopOrderViewController::openWebOrders(const std::string& path) {
  // The path comes from the service and is put after the web host: it must not name another host.
  if (!RKShopOrderTexts::isHostRelativePath(path)) {
    showAlertMessage(std::string(kBadAddressMessage));
    return;
  }
  sdk::SystemActions::shared().openURL(RKDataHelper::urlWith(RKDataHelper::Area::app, path));
}
