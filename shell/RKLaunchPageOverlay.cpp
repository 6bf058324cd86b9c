#include "shell/RKLaunchPageOverlay.h"

#include "model/account/RKOpenPageModel.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Application.h"
#include "shell/RKGlobalData.h"

#include <cmath>
#include <cstdio>
#include <map>

std::optional<std::string> RKLaunchPageOverlay::launchImageNameForSize(double width, double height) {
  static const std::map<std::string, std::string> names = {
      {"320x480", "LaunchImage-700"},
      {"320x568", "LaunchImage-700-568h"},
      {"375x667", "LaunchImage-800-667h"},
      {"414x736", "LaunchImage-800-Portrait-736h"},
  };
  char key[48];
  std::snprintf(key, sizeof key, "%dx%d", static_cast<int>(width), static_cast<int>(height));
  auto it = names.find(key);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

bool RKLaunchPageOverlay::show(ui::Window* window) {
  auto& global = RKGlobalData::shareInstance();
  Json stored = foundation::UserDefaults::standardUserDefaults().objectForKey(RKOpenPageModel::kStoredKey);
  if (!stored.is_object() || stored.empty()) {
    global.setHasShowLaunchPage(true);
    return false;
  }
  // Every field is optional: a field of the wrong kind reads as absent, and a page without an
  // end is never shown (the flag then stays as it is, like any page out of its time window).
  auto page = foundation::Record::fromJson<RKOpenPageModel>(stored);
  if (!page) page = std::make_shared<RKOpenPageModel>();
  double endTime = page->endTime.value_or(0);
  double startTime = page->startTime.value_or(0);
  double now = foundation::now();
  if (global.hasShowLaunchPage()) return false;
  if (!(startTime / 1000 < now) || !(endTime / 1000 > now)) return false;

  if (!window) window = ui::Window::keyWindow();
  // Without a window there is nowhere to show it; the flag stays so that a later screen may.
  if (!window) return false;
  ui::Rect bounds = window->bounds();
  launchView_ = std::make_shared<ui::View>(bounds);
  auto picture = std::make_shared<ui::ImageView>(bounds);
  launchView_->addSubview(picture);
  ui::Image placeholder;
  if (auto name = launchImageNameForSize(bounds.size.width, bounds.size.height)) placeholder = ui::Image::named(*name);
  if (page->img && !page->img->empty()) {
    net::ImageCache::shared().setImage(picture, *page->img, placeholder);
  } else {
    picture->setImage(placeholder);
  }

  skipButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect{{bounds.size.width - 70, 20}, {60, 30}});
  skipButton_->setCornerRadius(2.0);
  skipButton_->setTitle(std::string(kSkipTitle));
  skipButton_->setBackgroundColor(ui::Color::blackColor());
  skipButton_->setAlpha(0.6);
  std::weak_ptr<ui::View> weakView = launchView_;
  skipButton_->addAction(ui::ControlEvent::TouchUpInside, [weakView] { dismiss(weakView.lock()); });
  launchView_->addSubview(skipButton_);

  ui::Application::shared().setStatusBarHidden(true);
  window->addOverlay(launchView_);
  global.setHasShowLaunchPage(true);

  if (foundation::saturatingInteger<long long>(page->type.value_or(0)) == 0) {
    // Nothing cancels this timer; it closes the overlay even after its screen has gone.
    foundation::after(kAutoCloseSeconds, [weakView] { dismiss(weakView.lock()); });
    skipButton_->setHidden(true);
  } else {
    // A page that offers 跳过 is skipped by Escape too; one that closes by itself takes its time.
    launchView_->setEscapeAction([weakView] { dismiss(weakView.lock()); });
  }
  return true;
}

void RKLaunchPageOverlay::remove() { dismiss(launchView_); }

void RKLaunchPageOverlay::dismiss(const std::shared_ptr<ui::View>& view) {
  if (!view || !view->superview()) return;
  ui::Application::shared().setStatusBarHidden(false);
  ui::View::animate(
      kCloseAnimationSeconds,
      [view] {
        view->setTransform(ui::Transform::scale(2.0, 2.0));
        view->setAlpha(0);
      },
      [view](bool) { view->removeFromSuperview(); });
}
