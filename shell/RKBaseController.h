#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "shell/RKCustomButton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The screen every screen of the app derives from. It gives each one the red bar with its white
// bold title, a back button (tag 100) unless the screen is the first of its navigation stack,
// the swipe-back rule, page-view analytics under the runtime class name, the bar-button builders,
// a progress indicator, the toast and the app-promotion share.
//
// Screens that override viewDidLoad, viewWillAppear, viewDidAppear or viewWillDisappear call this
// class's version too: the bar, the analytics and the status bar depend on it.
class RKBaseController : public ui::ViewController, public ui::GestureRecognizerDelegate {
 public:
  using Action = RKCustomButton::Action;

  static constexpr int kBackButtonTag = 100;
  static constexpr const char* kBackButtonImage = "ic_topbar_back_nor";
  static constexpr const char* kBarColor = "#e3383e";
  // Bar buttons never grow wider than this.
  static constexpr double kBarButtonMaxWidth = 70;
  // Seconds a toast stays up.
  static constexpr double kToastSeconds = 2.0;

  ~RKBaseController() override;

  void viewWillAppear(bool animated) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // The swipe-back rule: yes, unless the screen is the first of its navigation stack.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  void viewWillDisappear(bool animated) override;
  // The back button is decided when the screen joins a navigation stack, whether or not its view
  // has loaded: below the first screen it gets one (unless it set a left button of its own); as
  // the first screen it loses the one it got outside a stack.
  void didMoveToParentViewController(ui::ViewController* parent) override;

  // Full builders: a new RKCustomButton from the arguments, sized to fit, laid out (picture moved
  // left on the left, to the right end on the right; at most 70 points wide) and shown as the
  // navigation item's left (right) item. It replaces the earlier button of that side.
  void setLeftBarButtonWithImage(const ui::Image& image, const ui::Image& selectedImage, bool isBackgroundImage,
                                 const std::optional<std::string>& title, Action action,
                                 const ui::Color& titleColor, double fontSize, long textAlignment);
  void setRightBarButtonWithImage(const ui::Image& image, const ui::Image& selectedImage, bool isBackgroundImage,
                                  const std::optional<std::string>& title, Action action,
                                  const ui::Color& titleColor, double fontSize, long textAlignment);
  // Short builders, the screens' way: the bundle image of that name (none for an empty name), a
  // white bold 15 title aligned right, and the tag on the button.
  void setLeftBarButtonWithImage(const std::string& imageName, const std::optional<std::string>& title, long tag,
                                 Action action);
  void setRightBarButtonWithImage(const std::string& imageName, const std::optional<std::string>& title, long tag,
                                  Action action);

  // The short builder's left button that goes back as the back button does (onReturnBtnClicked),
  // with a picture of the screen's own: the desktop's Alt+Left presses it too.
  void setBackBarButtonWithImage(const std::string& imageName, long tag);

  // The back button's action: pops this screen, animated. Screens override it to confirm first
  // or to go back further.
  virtual void onReturnBtnClicked();
  void didReceiveMemoryWarning() override {}

  // A text toast 100 points above the middle of the screen for 2.0 seconds. It removes earlier
  // toasts at once and hides the other indicators on the view (which stay, to be shown again).
  // An absent or empty message only does the clearing.
  void showAlertMessage(const std::optional<std::string>& message);

  // Shares the app: a promotion text naming the user by a masked phone (and the earnings above
  // 20 yuan), the promotion download link carrying the user's id, and the app's picture.
  void share();
  // The promotion download link the share sends, carrying the stored user's id; the QR code
  // screen shows the same link.
  static std::string promotionLink();
  // Opens the share sheet over this screen for Weibo, WeChat (conversation and timeline), Qzone
  // and QQ. An absent or empty img gives the app's picture, an absent or empty content the
  // promotion text; img may be a bundle name or an http(s) address of a picture.
  void shareWithTitle(const std::optional<std::string>& title, const std::optional<std::string>& content,
                      const std::optional<std::string>& img, const std::optional<std::string>& url);

  // Runs `onChange` after each change of a text field's text (with TextView::TextDidChangeNotification,
  // a text view's; with `object`, that one's only) while the screen is shown: until it is about to
  // disappear, or goes (a screen dropped while shown never hears viewWillDisappear). Each call adds
  // an observation to the earlier ones.
  void observeTextChanges(std::function<void()> onChange,
                          const std::string& notification = ui::TextField::TextDidChangeNotification,
                          const void* object = nullptr);

  // The bar's colour while this screen shows (the shared bar is red otherwise): applied now when
  // the screen is shown and each time it appears; the red comes back when the screen goes.
  void setNavigationBarColor(const ui::Color& color);
  const std::optional<ui::Color>& navigationBarColor() const { return barColor_; }

  // The screen's spinner, shown around service calls.
  void showProgressHUD();
  void hideProgressHUD();
  const std::shared_ptr<ui::ProgressHUD>& progressHUD() const { return progressHUD_; }

  const std::shared_ptr<RKCustomButton>& leftBarButton() const { return leftBarButton_; }
  void setLeftBarButton(std::shared_ptr<RKCustomButton> button) { leftBarButton_ = std::move(button); }
  const std::shared_ptr<RKCustomButton>& rightBarButton() const { return rightBarButton_; }
  void setRightBarButton(std::shared_ptr<RKCustomButton> button) { rightBarButton_ = std::move(button); }

  // Fetches the picture at a web address for the share sheet; `done` gets a null image when it
  // cannot be had. Tests install their own; empty restores the image cache.
  using ImageFetcher = std::function<void(const std::string& url, std::function<void(const ui::Image&)> done)>;
  static void setShareImageFetcher(ImageFetcher fetcher);

 private:
  // Makes a bar button, lays it out for its side and returns it.
  std::shared_ptr<RKCustomButton> makeBarButton(const ui::Image& image, const ui::Image& selectedImage,
                                                bool isBackgroundImage, const std::optional<std::string>& title,
                                                Action action, const ui::Color& titleColor, double fontSize,
                                                long textAlignment, long imageAlignment);
  // The image cache's fetch of a picture at a web address.
  static void defaultImageFetch(const std::string& url, std::function<void(const ui::Image&)> done);
  void presentShareSheet(const std::optional<std::string>& title, const std::string& text,
                         const std::optional<std::string>& url, const ui::Image& image);

  void stopObservingTextChanges();
  void installBackButton();
  bool showsOwnBackButton();

  std::shared_ptr<ui::ProgressHUD> progressHUD_;
  std::vector<foundation::NotificationCenter::ObserverToken> textObservers_;
  std::optional<ui::Color> barColor_;
  std::shared_ptr<RKCustomButton> leftBarButton_;
  std::shared_ptr<RKCustomButton> rightBarButton_;
};
