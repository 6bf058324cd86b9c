#pragma once

// A small set of screens built the way the app's screens are, to show the ui layer at work.

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sample {

// A base screen: red opaque bar with a white bold title, a back button (tag 100) on pushed screens,
// the swipe-back rule, bar buttons from an image name and a title, and a toast.
class BaseScreen : public ui::ViewController, public ui::GestureRecognizerDelegate {
 public:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;

  void setLeftBarButton(const std::string& imageName, const std::string& title, int tag, std::function<void()> action);
  void setRightBarButton(const std::string& imageName, const std::string& title, int tag, std::function<void()> action);
  const std::shared_ptr<ui::Button>& leftBarButton() const { return left_; }
  const std::shared_ptr<ui::Button>& rightBarButton() const { return right_; }
  virtual void onReturnBtnClicked();
  void showAlertMessage(const std::string& message);
  const std::shared_ptr<ui::ProgressHUD>& progressHUD() const { return hud_; }

  // The bar-button layout: image at the right end (alignment 3) or moved left (alignment 1).
  static void layoutBarButton(ui::Button& button, int imageAlignment, double maxWidth);

 private:
  std::shared_ptr<ui::Button> makeBarButton(const std::string& imageName, const std::string& title,
                                            std::function<void()> action);
  std::shared_ptr<ui::ProgressHUD> hud_;
  std::shared_ptr<ui::Button> left_;
  std::shared_ptr<ui::Button> right_;
};

class LoginScreen : public BaseScreen {
 public:
  ~LoginScreen() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::shared_ptr<ui::TextField> phone;
  std::shared_ptr<ui::TextField> password;
  std::shared_ptr<ui::Button> login;
  void touchesBegan() override;

 private:
  void textChanged();
};

class RegisterScreen : public BaseScreen {
 public:
  void viewDidLoad() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }
};

// A grouped list like the "mine" tab: a 230-point header row, rows of 48, footers of 15.
class ListScreen : public BaseScreen, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  void viewDidLoad() override;
  int numberOfSections(ui::TableView&) override { return static_cast<int>(titles.size()); }
  int numberOfRows(ui::TableView&, int section) override { return static_cast<int>(titles[section].size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& ip) override { return ip.section == 0 ? 230 : 48; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 0.01; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 15; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

  std::vector<std::vector<std::string>> titles{{""}, {"我的店铺"}, {"一维Orvalo友", "我的二维码", "邀请好友"}, {"爱心卡", "浏览历史"}};
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<ui::RefreshControl> refresh;
  int refreshes = 0;
  int cellRequests = 0;
};

class DetailScreen : public BaseScreen {
 public:
  explicit DetailScreen(std::string name) : name_(std::move(name)) {}
  void viewDidLoad() override;

 private:
  std::string name_;
};

// Four swipeable pages with a page indicator and an enter button on the last page.
class GuideScreen : public ui::ViewController, public ui::ScrollViewDelegate {
 public:
  void viewDidLoad() override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  std::shared_ptr<ui::ScrollView> pages;
  std::shared_ptr<ui::PageControl> indicator;
  std::shared_ptr<ui::Button> enter;
  std::function<void()> onEnter;
};

// Registers "SampleLogin"/"SampleLogin" (a navigation stack on the login screen),
// "SampleLogin"/"SampleRegister" and "SampleMain"/"SampleMain" (two tabs of lists).
void registerScreens();

}  // namespace sample
