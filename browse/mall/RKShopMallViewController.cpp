#include "browse/mall/RKShopMallViewController.h"

#include "browse/mall/RKRealityShopViewController.h"
#include "browse/mall/RKUserTimeLimitViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "shell/UIColor+HexString.h"

void RKShopMallViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  if (auto* navigation = navigationController()) {
    navigation->tabBarItem().setSelectedImage(ui::Image::named("ic_store_pressed"));
  }
  setNavigationBarColor(HexString::colorWithHexString("#e3383e"));

  p_goodsController_ = std::make_shared<RKRealityShopViewController>();
  p_consumeController_ = std::make_shared<RKUserTimeLimitViewController>();
  auto root = view();
  const ui::Rect bounds = root->bounds();
  // Both lists load now, each asking for its first page.
  for (const std::shared_ptr<ui::ViewController>& list :
       {std::static_pointer_cast<ui::ViewController>(p_consumeController_),
        std::static_pointer_cast<ui::ViewController>(p_goodsController_)}) {
    addChildViewController(list);
  }
  for (const std::shared_ptr<ui::ViewController>& list :
       {std::static_pointer_cast<ui::ViewController>(p_goodsController_),
        std::static_pointer_cast<ui::ViewController>(p_consumeController_)}) {
    list->view()->setFrame({bounds.x(), 64, bounds.width(), bounds.height() - 64});
    root->addSubview(list->view());
  }

  segmentControl_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{kGoodsTitle, kOffersTitle});
  segmentControl_->setFrame({0, 0, 180, 29});
  segmentControl_->setTintColor(ui::Color::whiteColor());
  segmentControl_->setSelectedTitleColor(HexString::colorWithHexString("#e3383e"));
  segmentControl_->addAction(ui::ControlEvent::ValueChanged,
                             [this] { switchView(segmentControl_->selectedSegmentIndex()); });
  navigationItem().setTitleView(segmentControl_);
  segmentControl_->setSelectedSegmentIndex(0);
  switchView(0);
}

void RKShopMallViewController::show(const std::shared_ptr<ui::ViewController>& list,
                                    const std::shared_ptr<ui::ViewController>& other) {
  // Below the bar: the lists do not extend under it.
  const ui::Rect bounds = view()->bounds();
  list->view()->setFrame({bounds.x(), 64, bounds.width(), bounds.height() - 64});
  list->view()->setHidden(false);
  other->view()->setHidden(true);
  if (p_currentController_ == list) return;
  if (p_currentController_) {
    p_currentController_->view()->removeFromSuperview();
    p_currentController_->removeFromParentViewController();
  }
  if (list->parentViewController() != this) addChildViewController(list);
  if (list->view()->superview() != view().get()) view()->addSubview(list->view());
  p_currentController_ = list;
}

void RKShopMallViewController::switchView(int index) {
  if (index == 0) {
    show(p_consumeController_, p_goodsController_);
  } else if (index == 1) {
    show(p_goodsController_, p_consumeController_);
  }
}
