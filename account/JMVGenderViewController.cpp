/*
 * Shows two round picture buttons for the sex, writes the choice into the wizard dictionary and
 * pushes the birth year step. viewDidLoad builds both buttons through a local helper and ties them
 * to buttonClick, which tells them apart by address. The dictionary travels as a shared pointer,
 * so choosing again after coming back overwrites "gender" in the same object.
 */
#include "account/JMVGenderViewController.h"

#include "account/JMVChooseAgeViewController.h"
#include "account/RKAccountForm.h"
#include "api/Utils.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/RKProfileCodes.h"

namespace {

// Adds a 120 by 120 button and, 10 below it, its caption as a separate label; the corner radius of
// 60 is half the side, which makes the button a circle.
std::shared_ptr<ui::Button> genderStepButton(const char* image, const char* text, double x, double y,
                                             const std::shared_ptr<ui::View>& root) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{x, y}, {120, 120}});
  button->setImage(ui::Image::named(image));
  button->setBackgroundColor(Utils::colorWithHexString("#fbe9ea"));
  button->setCornerRadius(60);
  root->addSubview(button);
  auto label = std::make_shared<ui::Label>(ui::Rect{{x, y + 130}, {120, 24}});
  label->setText(text);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFontOfSize(16));
  label->setTextColor(Utils::colorWithHexString("#666666"));
  root->addSubview(label);
  return button;
}

}  // namespace

void JMVGenderViewController::viewDidLoad() {
  sdk::Analytics::shared().event("myinfo_sex");
  RKBaseController::viewDidLoad();
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  const double width = root->bounds().size.width;
  auto prompt = std::make_shared<ui::Label>(ui::Rect{{20, RKAccountForm::kTop + 40}, {width - 40, 24}});
  prompt->setText("完善资料，看到更适合你的广告");
  prompt->setTextAlignment(ui::TextAlignment::Center);
  prompt->setFont(ui::Font::systemFontOfSize(15));
  prompt->setTextColor(Utils::colorWithHexString("#999999"));
  root->addSubview(prompt);
  const double y = RKAccountForm::kTop + 120;
  // With a width of 320 the boy button spans 20 to 140 and the girl button 180 to 300, each 20
  // away from the middle.
  boyButton_ = genderStepButton("ic_boy", "男", width / 2 - 20 - 120, y, root);
  girlButton_ = genderStepButton("ic_girl", "女", width / 2 + 20, y, root);
  // Plain pointers, since a button whose action held its own shared pointer would keep itself
  // alive.
  ui::Button* boy = boyButton_.get();
  ui::Button* girl = girlButton_.get();
  boyButton_->addAction(ui::ControlEvent::TouchUpInside, [this, boy] { buttonClick(boy); });
  girlButton_->addAction(ui::ControlEvent::TouchUpInside, [this, girl] { buttonClick(girl); });
  p_initUI();
}

// Runs last in viewDidLoad because it needs both buttons; clipping cuts their pictures to the
// round shape.
void JMVGenderViewController::p_initUI() {
  boyButton_->setClipsToBounds(true);
  girlButton_->setClipsToBounds(true);
  setTitle(kTitle);
}

const JMVWizardInfo& JMVGenderViewController::userInfo() {
  if (!userInfo_) userInfo_ = std::make_shared<Json>(Json::object());
  return userInfo_;
}

// A sender other than the boy button, null included, counts as female.
void JMVGenderViewController::buttonClick(const ui::Button* sender) {
  (*userInfo())["gender"] = sender == boyButton_.get() ? RKProfileCodes::kSexMale : RKProfileCodes::kSexFemale;
  auto next = std::make_shared<JMVChooseAgeViewController>();
  next->setUserInfo(userInfo());
  navigationController()->pushViewController(next, true);
}
