/*
 * Builds a small app flow on the ui layer: login, registration, two tabs of lists, detail pages
 * and a paged guide. registerScreens gives ui::ScreenFactory the builders, and the login screen
 * later asks the factory for its next screen by name, so registration has to run first. The shared
 * base screen styles the navigation bar, adds the back button, decides about the swipe and shows
 * toasts; screens derived from it call its viewDidLoad before their own setup.
 */
#include "tests/ui/SampleScreens.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <regex>

namespace sample {

namespace {
const ui::Color kRed = ui::Color::rgb255(0xe3, 0x38, 0x3e);
}

// ---- BaseScreen ----

void BaseScreen::viewDidLoad() {
  if (auto* nav = navigationController()) {
    nav->navigationBar()->setTranslucent(false);
    nav->navigationBar()->setBarTintColor(kRed);
    ui::TextAttributes title;
    title.font = ui::Font::boldSystemFontOfSize(18);
    title.foregroundColor = ui::Color::whiteColor();
    nav->navigationBar()->setTitleTextAttributes(title);
  }
  setExtendedLayoutIncludesOpaqueBars(true);
  hud_ = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud_);
  auto* nav = navigationController();
  // The first screen of a stack has nothing to go back to and gets no back button.
  if (nav && nav->viewControllers().front().get() == this) return;
  // left_ keeps the button and the button keeps this callback, so a strong pointer here would tie
  // the screen to itself in a cycle and it would not be freed after a pop.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  setLeftBarButton("ic_topbar_back_nor", "", 100, [weak] {
    if (auto self = std::dynamic_pointer_cast<BaseScreen>(weak.lock())) self->onReturnBtnClicked();
  });
}

void BaseScreen::viewDidAppear(bool) {
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  if (auto* nav = navigationController()) {
    // The recognizer belongs to the navigation controller, which the screens of one stack share.
    // Taking over as its delegate on each appearance lets the screen now in front decide about the
    // swipe, also after a return from a pushed one.
    nav->interactivePopGestureRecognizer().setDelegate(selfAs<ui::GestureRecognizerDelegate>());
    nav->interactivePopGestureRecognizer().setEnabled(true);
  }
}

bool BaseScreen::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto* nav = navigationController();
  return !nav || nav->viewControllers().front().get() != this;
}

void BaseScreen::onReturnBtnClicked() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Needs a button already sized to its content, since the insets and the new width are worked out
// from the current frame. With maxWidth 70, a width of 40 becomes 45 and a width of 90 becomes 70.
void BaseScreen::layoutBarButton(ui::Button& button, int imageAlignment, double maxWidth) {
  double w = button.frame().width();
  double i = button.currentImage().size().width;
  double width = w > maxWidth ? maxWidth : w + 5;
  button.setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  if (imageAlignment == 3) {
    // The title moves left by the image's width and the image moves right. For a width of 60 and
    // an image 20 wide, the image gets a left inset of 40 and the title one of -20.
    button.setImageEdgeInsets({0, width - i, 0, 0});
    button.setTitleEdgeInsets({0, -i, 0, 0});
  } else if (imageAlignment == 1) {
    button.setImageEdgeInsets({0, -12, 0, 0});
    button.setTitleEdgeInsets({0, 5, 0, 0});
  }
  ui::Rect f = button.frame();
  button.setFrame({f.x(), f.y(), width, f.height()});
}

std::shared_ptr<ui::Button> BaseScreen::makeBarButton(const std::string& imageName, const std::string& title,
                                                      std::function<void()> action) {
  auto b = std::make_shared<ui::Button>();
  ui::Image image = imageName.empty() ? ui::Image() : ui::Image::named(imageName);
  b->setImage(image);
  b->setImage(image, ui::ControlStateHighlighted);
  b->setTitleColor(ui::Color::whiteColor());
  b->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(15));
  b->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
  b->setTitle(title);
  if (action) b->addAction(ui::ControlEvent::TouchUpInside, std::move(action));
  b->sizeToFit();
  return b;
}

void BaseScreen::setLeftBarButton(const std::string& imageName, const std::string& title, int tag,
                                  std::function<void()> action) {
  left_ = makeBarButton(imageName, title, std::move(action));
  layoutBarButton(*left_, 1, 70);
  left_->setTag(tag);
  navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(left_));
}

void BaseScreen::setRightBarButton(const std::string& imageName, const std::string& title, int tag,
                                   std::function<void()> action) {
  right_ = makeBarButton(imageName, title, std::move(action));
  layoutBarButton(*right_, 3, 70);
  right_->setTag(tag);
  navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(right_));
}

void BaseScreen::showAlertMessage(const std::string& message) {
  // Clearing first means a new toast replaces the old one instead of covering it, and an empty
  // message just takes down what is showing.
  for (auto& hud : ui::ProgressHUD::HUDsForView(*view())) hud->removeFromSuperview();
  if (message.empty()) return;
  auto toast = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(toast);
  toast->setYOffset(-100);
  toast->setMode(ui::ProgressHUDMode::Text);
  toast->setDetailsLabelText(message);
  toast->setDetailsLabelFont(ui::Font::boldSystemFontOfSize(14));
  toast->setRemoveFromSuperViewOnHide(true);
  toast->show(true);
  // The hide is queued for two seconds from now, and the remove-on-hide flag set above then takes
  // the toast out of the view, so finished toasts don't pile up.
  toast->hide(true, 2.0);
}

// ---- LoginScreen ----

LoginScreen::~LoginScreen() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

void LoginScreen::viewDidLoad() {
  BaseScreen::viewDidLoad();
  setTitle("登录");
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  setRightBarButton("", "注册", 1, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto next = ui::ScreenFactory::instantiate("SampleLogin", "SampleRegister")) {
      self->navigationController()->pushViewController(next, true);
    }
  });
  phone = std::make_shared<ui::TextField>(ui::Rect(20, 100, 335, 40));
  phone->setPlaceholder("请输入手机号");
  phone->setKeyboardType(ui::KeyboardType::NumberPad);
  password = std::make_shared<ui::TextField>(ui::Rect(20, 150, 335, 40));
  password->setPlaceholder("请输入密码");
  password->setSecureTextEntry(true);
  login = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(20, 220, 335, 44));
  login->setTitle("登录");
  login->setBackgroundColor(kRed);
  login->setTitleColor(ui::Color::rgb255(0xcc, 0xcc, 0xcc), ui::ControlStateDisabled);
  login->setEnabled(false);
  login->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    auto self = std::dynamic_pointer_cast<LoginScreen>(weak.lock());
    if (!self) return;
    self->view()->endEditing(true);
    // regex_match has to cover the whole text: 13800138000 passes as 1, then 3, then nine digits,
    // while 123 brings up the toast and the screen stays.
    if (!std::regex_match(self->phone->text(), std::regex("^1[0,3-5,7,8]\\d{9}$"))) {
      self->showAlertMessage("手机号码错误");
      return;
    }
    auto main = ui::ScreenFactory::instantiate("SampleMain", "SampleMain");
    // Replacing the root lets go of the login stack, and the local self keeps this screen alive
    // while that happens.
    ui::Window::keyWindow()->setRootViewController(main);
  });
  for (auto v : std::vector<std::shared_ptr<ui::View>>{phone, password, login}) view()->addSubview(v);
}

void LoginScreen::viewWillAppear(bool animated) {
  BaseScreen::viewWillAppear(animated);
  // The callback holds a plain this, so the observer must be gone before the screen is:
  // viewWillDisappear removes it and the destructor does so again. The sender is not checked,
  // which works because textChanged reads both fields afresh.
  foundation::NotificationCenter::defaultCenter().addObserver(
      this, ui::TextField::TextDidChangeNotification, [this](const foundation::Notification&) { textChanged(); });
}

void LoginScreen::viewWillDisappear(bool animated) {
  BaseScreen::viewWillDisappear(animated);
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void LoginScreen::textChanged() {
  login->setEnabled(!phone->text().empty() && !password->text().empty());
  // Counts UTF-16 units and keeps the first eleven, so 138001380001 becomes 13800138000. The cut
  // leaves the field non-empty, so the button state set just before still holds.
  if (ui::TextRange::length16(phone->text()) > 11) phone->setText(ui::TextRange::substring(phone->text(), {0, 11}));
}

void LoginScreen::touchesBegan() { view()->endEditing(true); }

// ---- RegisterScreen ----

void RegisterScreen::viewDidLoad() {
  BaseScreen::viewDidLoad();
  setTitle("注册");
}

// ---- ListScreen ----

void ListScreen::viewDidLoad() {
  BaseScreen::viewDidLoad();
  setTitle("我的Orvalo");
  table = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  table->registerCell("RKMineCommonCell", [] {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "RKMineCommonCell");
  });
  table->setDataSource(selfAs<ui::TableViewDataSource>());
  table->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(table);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The callback counts the pull but does not end the refresh; endRefreshing has to be called
  // before another pull can count.
  refresh = ui::RefreshControl::attach(table, [weak] {
    if (auto self = std::dynamic_pointer_cast<ListScreen>(weak.lock())) self->refreshes++;
  });
  refresh->setImage(ui::Image::filled(kRed, {40, 40}));
  refresh->setIconBorderColor(ui::Color::whiteColor());
  refresh->setCenterOffset({0, 100});
}

std::shared_ptr<ui::TableViewCell> ListScreen::cellForRow(ui::TableView& t, const ui::IndexPath& ip) {
  ++cellRequests;
  auto cell = t.dequeueReusableCell("RKMineCommonCell", ip);
  // Both indexes stay in range because numberOfSections and numberOfRows are taken from the same
  // titles.
  cell->textLabel()->setText(titles[ip.section][ip.row]);
  return cell;
}

void ListScreen::didSelectRow(ui::TableView& t, const ui::IndexPath& ip) {
  t.deselectRow(ip, true);
  if (ip.section == 0) return;
  auto detail = std::make_shared<DetailScreen>(titles[ip.section][ip.row]);
  detail->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(detail, true);
}

void DetailScreen::viewDidLoad() {
  BaseScreen::viewDidLoad();
  setTitle(name_);
  auto label = std::make_shared<ui::Label>(ui::Rect(20, 120, 335, 30));
  label->setText("这是" + name_ + "的页面");
  view()->addSubview(label);
}

// ---- GuideScreen ----

void GuideScreen::viewDidLoad() {
  const double w = ui::Window::width, h = ui::Window::height;
  pages = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, h));
  pages->setPagingEnabled(true);
  // Four pages side by side; the height of 0 gives no room to scroll vertically.
  pages->setContentSize({4 * w, 0});
  pages->setDelegate(selfAs<ui::ScrollViewDelegate>());
  const char* titles[] = {"机智答题  赚取佣金", "Orvalo友佣金  一目了然", "优惠买单  佣金抵扣", "O币专享  限时秒杀"};
  for (int i = 0; i < 4; ++i) {
    auto label = std::make_shared<ui::Label>(ui::Rect(i * w, 400, w, 30));
    label->setText(titles[i]);
    label->setTextAlignment(ui::TextAlignment::Center);
    pages->addSubview(label);
  }
  view()->addSubview(pages);
  indicator = std::make_shared<ui::PageControl>(ui::Rect(0, 600, w, 37));
  indicator->setNumberOfPages(4);
  view()->addSubview(indicator);
  enter = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(100, 540, 175, 40));
  enter->setTitle("立即体验");
  enter->setBackgroundColor(kRed);
  enter->setHidden(true);
  // onEnter is read at tap time, so it can be set or replaced after the view has loaded; an empty
  // one makes the tap do nothing.
  enter->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (onEnter) onEnter();
  });
  view()->addSubview(enter);
}

void GuideScreen::scrollViewDidScroll(ui::ScrollView& sv) {
  double x = sv.contentOffset().x, width = view()->bounds().width();
  // Picks the nearest page, changing at the half-way point: with width 375, x 187 gives
  // floor(-0.001) + 1 = 0 and x 188 gives floor(0.001) + 1 = 1. Without floor, the cast would cut
  // -0.5 to 0 and report page 1 at x 0.
  indicator->setCurrentPage(static_cast<int>(std::floor((x - width / 2) / width)) + 1);
}

void GuideScreen::scrollViewDidEndDecelerating(ui::ScrollView&) {
  // Relies on scrollViewDidScroll having set the page already. Waiting for the deceleration to end
  // keeps the button unchanged while the pages still move.
  bool last = indicator->currentPage() == 3;
  ui::View::animate(1.0, [this, last] { enter->setHidden(!last); });
}

// The login screen comes wrapped in a navigation controller so that it has a stack to push on; the
// register screen comes bare because it is pushed onto that stack.
void registerScreens() {
  ui::ScreenFactory::registerScreen("SampleLogin", "SampleLogin", [] {
    return std::make_shared<ui::NavigationController>(std::make_shared<LoginScreen>());
  });
  ui::ScreenFactory::registerScreen("SampleLogin", "SampleRegister", [] { return std::make_shared<RegisterScreen>(); });
  ui::ScreenFactory::registerScreen("SampleMain", "SampleMain", [] {
    auto tabs = std::make_shared<ui::TabBarController>();
    auto home = std::make_shared<ListScreen>();
    home->tabBarItem().setTitle("首页");
    auto mine = std::make_shared<ListScreen>();
    mine->tabBarItem().setTitle("我的");
    tabs->setViewControllers({std::make_shared<ui::NavigationController>(home),
                              std::make_shared<ui::NavigationController>(mine)});
    return tabs;
  });
}

}  // namespace sample
