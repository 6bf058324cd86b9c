/*
 * Shows one web address in a view that starts below the navigation bar. loadView creates the web
 * view and must run before viewDidLoad, which reads the stored title and address once, so setting
 * either later does not change a loaded screen. bridgeOrigins uses no screen state.
 */
#include "shell/RKWebViewController.h"

#include "api/RKServiceHosts.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScriptBridge.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <functional>

namespace {

// The screen's view: the web page below the bar that the screen's layout reaches under.
class RKWebPageView : public ui::View {
 public:
  RKWebPageView(std::shared_ptr<ui::WebView> web, std::function<double()> top)
      : web_(std::move(web)), top_(std::move(top)) {
    setBackgroundColor(ui::Color::whiteColor());
    addSubview(web_);
  }
  void layoutSubviews() override {
    const ui::Rect b = bounds();
    // A view shorter than the bar leaves the page a height of zero, not a negative one: a top of
    // 64 in a height of 50 becomes 50.
    const double top = std::min(top_(), b.height());
    web_->setFrame({0, top, b.width(), b.height() - top});
  }

 private:
  std::shared_ptr<ui::WebView> web_;
  std::function<double()> top_;
};

}  // namespace

void RKWebViewController::loadView() {
  webView_ = std::make_shared<ui::WebView>();
  // The controller keeps the view and the view keeps this function, so a strong pointer here would
  // form a cycle that frees neither.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto view = std::make_shared<RKWebPageView>(webView_, [weak] {
    auto self = weak.lock();
    ui::NavigationController* nav = self ? self->navigationController() : nullptr;
    return nav && !nav->isNavigationBarHidden() ? ui::NavigationBar::height : 0.0;
  });
  view->setFrame({{}, ui::Window::screenSize()});
  setView(view);
}

void RKWebViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  navigationItem().setTitle(webTitle_);
  // Text that is no web address loads nothing, and the page stays empty.
  webView_->loadRequest(webUrlStr_);
}

std::vector<std::string> RKWebViewController::bridgeOrigins(const std::string& pageUrl) {
  std::vector<std::string> origins;
  auto add = [&origins](const std::string& url) {
    std::string origin = ui::ScriptBridge::originOf(url);
    if (!origin.empty() && std::find(origins.begin(), origins.end(), origin) == origins.end()) {
      origins.push_back(origin);
    }
  };
  for (const char* area : {"api", "auth", "ad", "shop", "user", "app", "resources"}) {
    add(RKServiceHosts::baseAddress(area));
  }
  // Goes last, so a page whose origin a configured address already gave adds nothing.
  if (RKServiceHosts::isAllowed(pageUrl)) add(pageUrl);
  return origins;
}
