/*
 * Gives screens a shared navigation bar look, a back button, page-view logging, text-change
 * observers, and toast and busy indicators. Loading the view sets the default bar style and
 * creates the indicator; appearing then applies the screen's own bar colour, and disappearing puts
 * the default back, because the bar belongs to the whole stack. Whether the back button stays
 * depends on the screen's place in that stack, which is settled when a parent is attached. Bar
 * button setters funnel into one builder, and the button they keep is later used to recognise the
 * default back button.
 */
#include "shell/RKBaseController.h"

#include "api/Utils.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

// The toast's place and text.
constexpr double kToastOffset = -100;
constexpr double kToastFontSize = 14;
constexpr double kBarTitleFontSize = 18;
constexpr double kBarButtonFontSize = 15;

}  // namespace

// ---- lifecycle ----

void RKBaseController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (ui::NavigationController* nav = navigationController(); nav && barColor_) {
    nav->navigationBar()->setBarTintColor(*barColor_);
  }
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  // Paired with endLogPageView in viewWillDisappear; both must pass the same className().
  sdk::Analytics::shared().beginLogPageView(className());
}

void RKBaseController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The bar is shared by the whole stack, so every screen sets the same look again.
  setExtendedLayoutIncludesOpaqueBars(true);
  if (ui::NavigationController* nav = navigationController()) {
    const auto& bar = nav->navigationBar();
    bar->setTranslucent(false);
    bar->setBarTintColor(Utils::colorWithHexString(kBarColor));
    ui::TextAttributes title;
    title.foregroundColor = ui::Color::whiteColor();
    title.font = ui::Font::boldSystemFontOfSize(kBarTitleFontSize);
    bar->setTitleTextAttributes(title);
  }

  progressHUD_ = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(progressHUD_);
  // With no navigation controller yet, the place in a stack is unknown, so a back button goes in
  // provisionally; didMoveToParentViewController removes it if the screen turns out to be a root.
  // A left item set earlier is kept.
  if (!navigationController() && !navigationItem().leftBarButtonItem()) installBackButton();
}

// Settles the back button once the stack is known. In a stack [A, B], A is the front and loses the
// default button, while B gets one unless it already has a left item. Parents that are not
// navigation controllers, and empty stacks, change nothing.
void RKBaseController::didMoveToParentViewController(ui::ViewController* parent) {
  ui::ViewController::didMoveToParentViewController(parent);
  auto* nav = dynamic_cast<ui::NavigationController*>(parent);
  if (!nav || nav->viewControllers().empty()) return;
  if (nav->viewControllers().front().get() == this) {
    // A root screen's own left button, such as a menu, must survive, so only the default back
    // button is taken away.
    if (showsOwnBackButton()) {
      navigationItem().setLeftBarButtonItem(nullptr);
      leftBarButton_.reset();
    }
  } else if (!navigationItem().leftBarButtonItem()) {
    installBackButton();
  }
}

void RKBaseController::installBackButton() { setBackBarButtonWithImage(kBackButtonImage, kBackButtonTag); }

void RKBaseController::setBackBarButtonWithImage(const std::string& imageName, long tag) {
  // The screen keeps the button and the button keeps this action, so a strong capture would be a
  // cycle that never frees the screen.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  setLeftBarButtonWithImage(imageName, std::nullopt, tag, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKBaseController>(weak.lock())) self->onReturnBtnClicked();
  });
  // Must follow the setter above, which creates the left item dereferenced here.
  navigationItem().leftBarButtonItem()->setGoesBack(true);
}

// True only when the item on the bar wraps the very button held in leftBarButton_ and that button
// carries the back tag. An item put on the bar directly fails the identity test, and a custom
// button with another tag fails the tag test.
bool RKBaseController::showsOwnBackButton() {
  auto item = navigationItem().leftBarButtonItem();
  return item && leftBarButton_ && item->customView() == leftBarButton_ && leftBarButton_->tag() == kBackButtonTag;
}

void RKBaseController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (ui::NavigationController* nav = navigationController()) {
    // Each screen that comes into view takes the gesture over from the one before (held weakly).
    nav->interactivePopGestureRecognizer().setDelegate(selfAs<ui::GestureRecognizerDelegate>());
    nav->interactivePopGestureRecognizer().setEnabled(true);
  }
}

// Refuses the swipe-back on the root screen, where there is nothing to pop to.
bool RKBaseController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  ui::NavigationController* nav = navigationController();
  if (!nav) return true;
  return nav->viewControllers().empty() || nav->viewControllers().front().get() != this;
}

void RKBaseController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // Undoes only a custom colour, so that it does not stay on the shared bar for the next screen.
  if (ui::NavigationController* nav = navigationController(); nav && barColor_) {
    nav->navigationBar()->setBarTintColor(Utils::colorWithHexString(kBarColor));
  }
  sdk::Analytics::shared().endLogPageView(className());
  // Observers last for one appearance; a screen that can come back has to register them again.
  stopObservingTextChanges();
}

// Covers a screen destroyed without having disappeared, whose callbacks could otherwise still be
// called.
RKBaseController::~RKBaseController() { stopObservingTextChanges(); }

void RKBaseController::observeTextChanges(std::function<void()> onChange, const std::string& notification,
                                          const void* object) {
  textObservers_.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
      this, notification, [onChange = std::move(onChange), object](const foundation::Notification& n) {
        // The sender is filtered here: null accepts the notification from anyone, otherwise the
        // addresses must match. The pointer is compared and never dereferenced.
        if (!object || n.object == object) onChange();
      }));
}

void RKBaseController::stopObservingTextChanges() {
  for (auto token : textObservers_) foundation::NotificationCenter::defaultCenter().removeObserver(token);
  // Clearing makes a second call harmless, as when the destructor runs after viewWillDisappear.
  textObservers_.clear();
}

void RKBaseController::setNavigationBarColor(const ui::Color& color) {
  // Remembered even when the bar can't be coloured now; viewWillAppear applies it later. Colouring
  // at once while another screen is showing would change that screen's bar.
  barColor_ = color;
  if (ui::NavigationController* nav = navigationController(); nav && isAppearing()) {
    nav->navigationBar()->setBarTintColor(color);
  }
}

// ---- bar buttons ----

std::shared_ptr<RKCustomButton> RKBaseController::makeBarButton(
    const ui::Image& image, const ui::Image& selectedImage, bool isBackgroundImage,
    const std::optional<std::string>& title, Action action, const ui::Color& titleColor, double fontSize,
    long textAlignment, long imageAlignment) {
  auto button = std::make_shared<RKCustomButton>(image, selectedImage, isBackgroundImage, title, std::move(action),
                                                 titleColor, fontSize, textAlignment);
  button->sizeToFit();
  button->setButtonContentEdgeInsetsWith(image, imageAlignment, kBarButtonMaxWidth);
  return button;
}

void RKBaseController::setLeftBarButtonWithImage(const ui::Image& image, const ui::Image& selectedImage,
                                                 bool isBackgroundImage, const std::optional<std::string>& title,
                                                 Action action, const ui::Color& titleColor, double fontSize,
                                                 long textAlignment) {
  // Kept as a member because the bar item alone does not tell showsOwnBackButton whether the
  // button came from here.
  leftBarButton_ = makeBarButton(image, selectedImage, isBackgroundImage, title, std::move(action), titleColor,
                                 fontSize, textAlignment, RKCustomButton::kImageAlignmentLeft);
  navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(leftBarButton_));
}

void RKBaseController::setRightBarButtonWithImage(const ui::Image& image, const ui::Image& selectedImage,
                                                  bool isBackgroundImage, const std::optional<std::string>& title,
                                                  Action action, const ui::Color& titleColor, double fontSize,
                                                  long textAlignment) {
  rightBarButton_ = makeBarButton(image, selectedImage, isBackgroundImage, title, std::move(action), titleColor,
                                  fontSize, textAlignment, RKCustomButton::kImageAlignmentRight);
  navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(rightBarButton_));
}

void RKBaseController::setLeftBarButtonWithImage(const std::string& imageName, const std::optional<std::string>& title,
                                                 long tag, Action action) {
  // An empty name gives an empty image, which leaves a button with just its title.
  ui::Image image = imageName.empty() ? ui::Image() : ui::Image::named(imageName);
  setLeftBarButtonWithImage(image, image, false, title, std::move(action), ui::Color::whiteColor(),
                            kBarButtonFontSize, static_cast<long>(ui::TextAlignment::Right));
  // The call above replaces leftBarButton_ with a new button, so the tag has to be set afterwards
  // or it would land on the old one.
  leftBarButton_->setTag(static_cast<int>(tag));
}

void RKBaseController::setRightBarButtonWithImage(const std::string& imageName,
                                                  const std::optional<std::string>& title, long tag, Action action) {
  ui::Image image = imageName.empty() ? ui::Image() : ui::Image::named(imageName);
  setRightBarButtonWithImage(image, image, false, title, std::move(action), ui::Color::whiteColor(),
                             kBarButtonFontSize, static_cast<long>(ui::TextAlignment::Right));
  rightBarButton_->setTag(static_cast<int>(tag));
}

void RKBaseController::onReturnBtnClicked() {
  if (ui::NavigationController* nav = navigationController()) nav->popViewController(true);
}

// ---- toast and progress indicator ----

void RKBaseController::showAlertMessage(const std::optional<std::string>& message) {
  // Clearing comes before the message check, so a call with no message or an empty one still
  // dismisses whatever toast or indicator is up. Otherwise a new toast would overlap the previous
  // one.
  for (const auto& hud : ui::ProgressHUD::HUDsForView(*view())) {
    if (hud->removeFromSuperViewOnHide()) {
      hud->removeFromSuperview();  // an earlier toast
    } else {
      // Indicators a screen keeps (its own, or the base one) stay in the view so that they can
      // be shown again for another try.
      hud->hide(false);
    }
  }
  if (!message || message->empty()) return;
  // Only says something: what the person clicks, scrolls or types meanwhile goes to the screen.
  auto toast = ui::ProgressHUD::showToast(*view(), "", *message, kToastSeconds);
  toast->setYOffset(kToastOffset);
  toast->setDetailsLabelFont(ui::Font::boldSystemFontOfSize(kToastFontSize));
}

void RKBaseController::showProgressHUD() {
  // The indicator exists only from viewDidLoad on; an earlier call does nothing.
  if (!progressHUD_) return;
  // Content added after the indicator would otherwise cover it.
  if (progressHUD_->superview()) progressHUD_->superview()->bringSubviewToFront(progressHUD_.get());
  progressHUD_->show(true);
}

void RKBaseController::hideProgressHUD() {
  // The indicator object is kept after hiding, so showProgressHUD can use it again.
  if (progressHUD_) progressHUD_->hide(true);
}
