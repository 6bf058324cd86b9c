#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

// About ("关于"): the app's version and ownership notice around four rows: two static pages of
// the service, the guide pages again, and the feedback form.
class DLNAboutViewController : public RKBaseController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "关于";
  static constexpr const char* kAboutUsTitle = "关于我们";
  static constexpr const char* kGuideTitle = "欢迎界面";
  static constexpr const char* kFeaturesTitle = "功能介绍";
  static constexpr const char* kFeedbackTitle = "意见反馈";
  static constexpr const char* kTermsTitle = "使用条款和隐私政策";
  static constexpr const char* kAboutUsPath = "/html/static/guanyu.html";
  static constexpr const char* kFeaturesPath = "/html/static/gongnengjieshao.html";
  static constexpr const char* kTermsPath = "/html/static/user_privacy.html";
  // Height of the rows and the header above them: a taller view leaves room for the footer.
  static constexpr double kRowsAndHeader = 451;
  static constexpr double kFooterHeight = 120;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The terms link.
  void clickAuth();

  int numberOfRows(ui::TableView&, int) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& aboutTableView() const { return aboutTableView_; }
  const std::shared_ptr<ui::Label>& versionLabel() const { return versionLabel_; }
  const std::shared_ptr<ui::Label>& copyrightLabel() const { return copyrightLabel_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }

 private:
  void openPage(const std::string& title, const std::string& path);

  std::shared_ptr<ui::TableView> aboutTableView_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::Label> versionLabel_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Label> copyrightLabel_;
  std::vector<std::string> p_titlesAry_;
};
