#include "payment/RKUserOrderViewController.h"

#include "payment/JMVGoShopRecordViewController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SegmentedControl.h"
#include "shell/RKMainStoryboard.h"
#include "shell/UIColor+HexString.h"

#include <vector>

void RKUserOrderViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  // The bar shows the segments; the title names the screen elsewhere (the back menu, analytics).
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();

  goShopPage_ = std::make_shared<JMVGoShopRecordViewController>();
  if (ui::ScreenFactory::hasScreen("RKPayment", "RKUserGoodsOrderListViewController")) {
    goodsPage_ = ui::ScreenFactory::instantiate("RKPayment", "RKUserGoodsOrderListViewController");
  }
  if (!goodsPage_) goodsPage_ = RKMainStoryboard::placeholderScreen(kGoodsSegment);
  addChildViewController(goShopPage_);
  addChildViewController(goodsPage_);
  // Both pages load now, the goods page too although it starts hidden.
  view()->addSubview(goodsPage_->view());
  view()->addSubview(goShopPage_->view());

  segmentControl_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{kGoShopSegment, kGoodsSegment});
  segmentControl_->setFrame({0, 0, 180, 30});
  segmentControl_->setTintColor(ui::Color::whiteColor());
  segmentControl_->setSelectedTitleColor(HexString::colorWithHexString(kBarColor));
  segmentControl_->addAction(ui::ControlEvent::ValueChanged, [weak] {
    auto self = std::dynamic_pointer_cast<RKUserOrderViewController>(weak.lock());
    if (self) self->switchView(self->segmentControl_->selectedSegmentIndex());
  });
  navigationItem().setTitleView(segmentControl_);
  segmentControl_->setSelectedSegmentIndex(0);
  switchView(0);
}

void RKUserOrderViewController::switchView(int index) {
  std::shared_ptr<ui::ViewController> shown, hidden;
  if (index == 1) {
    shown = goodsPage_;
    hidden = goShopPage_;
  } else if (index == 0) {
    shown = goShopPage_;
    hidden = goodsPage_;
  } else {
    return;
  }
  if (!shown || !hidden) return;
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
