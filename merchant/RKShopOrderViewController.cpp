#include "merchant/RKShopOrderViewController.h"

#include "api/RKDataHelper.h"
#include "merchant/RKGoodsOrderListViewController.h"
#include "merchant/RKShopConsumeListViewController.h"
#include "shell/RKShopOrderTexts.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "shell/RKCustomButton.h"

void RKShopOrderViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  setRightBarButtonWithImage("ic_more", std::nullopt, 1, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKShopOrderViewController>(weak.lock())) self->clickMoreBtn();
  });

  goodsPage_ = std::make_shared<RKGoodsOrderListViewController>(shopId_);
  consumePage_ = std::make_shared<RKShopConsumeListViewController>(shopId_);
  // Both pages load now: the goods list asks at once, the consumption list after its delay. The
  // web link is for the goods page only (segments_ is a member, so its handler may hold `this`).
  segments_.setUp(*this, {kConsumeSegment, kGoodsSegment}, consumePage_, goodsPage_, {}, [this](int index) {
    if (rightBarButton()) rightBarButton()->setHidden(index != 1);
  });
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
  auto alert = std::make_shared<ui::AlertView>(kOpenWebTitle, "", ui::AlertView::PlainCancel{"取消"}, std::vector<std::string>{"确定"},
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
