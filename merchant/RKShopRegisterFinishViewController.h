#pragma once

#include "shell/RKBaseController.h"

#include <memory>

class RKManagerStoreModel;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The end of the shop registration: the shop waits for its audit, and the merchant may publish a
// first ad at once. Back leaves the registration for the screen that opened its terms.
class RKShopRegisterFinishViewController : public RKBaseController {
 public:
  static constexpr const char* kTitle = "注册成为商家";
  static constexpr const char* kDoneText = "商家资料提交成功";
  static constexpr const char* kAuditText = "我们将尽快审核您的资料，审核通过后广告即可上线。";
  static constexpr const char* kQuickSendTitle = "立即发布广告";
  static constexpr const char* kRefreshListKey = "USERDEFAULTS_STORE_NEED_REFREASH_LIST";
  static constexpr const char* kUsableCountKey = "USERDEFAULTS_STORE_USABLE_COUNT";

  explicit RKShopRegisterFinishViewController(std::shared_ptr<RKManagerStoreModel> shopInfo);

  const std::shared_ptr<RKManagerStoreModel>& shopInfo() const { return shopInfo_; }
  const std::shared_ptr<ui::Button>& quickSendBtn() const { return quickSendBtn_; }

  void viewDidLoad() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }
  void onReturnBtnClicked() override;
  void quickSendAd();

 private:
  void setUI();

  std::shared_ptr<RKManagerStoreModel> shopInfo_;
  std::shared_ptr<ui::ImageView> icon_;
  std::shared_ptr<ui::Label> doneLab_;
  std::shared_ptr<ui::Label> auditLab_;
  std::shared_ptr<ui::Button> quickSendBtn_;
};
