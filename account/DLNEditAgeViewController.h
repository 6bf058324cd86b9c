#pragma once

#include "platform/ui/DatePicker.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>

// Picks the birth date and derives the age text and the constellation name from it. The back
// button hands back the three texts: those the opener gave while the picker was never moved.
class DLNEditAgeViewController : public RKBaseController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "选择出生日期";
  static constexpr double kRowHeight = 48;

  using AgeBlock = std::function<void(const std::string& age, const std::string& xinZuo, const std::string& birthday)>;

  void viewDidLoad() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  void onReturnBtnClicked() override;

  int numberOfRows(ui::TableView&, int section) override { return 2; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }

  void datePickValueChanged();
  // "%d岁" of the whole years from the birth date to today.
  static std::string getAgeWithDateOfBirth(double date);
  // The constellation name of the date's month and day.
  static std::string getAstroWithMonth(double date);

  const std::string& strAge() const { return strAge_; }
  void setStrAge(const std::string& text) { strAge_ = text; }
  const std::string& strXinZuo() const { return strXinZuo_; }
  void setStrXinZuo(const std::string& text) { strXinZuo_ = text; }
  const std::string& birthday() const { return birthday_; }
  void setBirthday(const std::string& text) { birthday_ = text; }
  void setAgeBlock(AgeBlock block) { ageBlock_ = std::move(block); }

  const std::shared_ptr<ui::TableView>& ageTableView() const { return ageTableView_; }
  const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }

 private:
  std::string strAge_, strXinZuo_, birthday_;
  AgeBlock ageBlock_;
  std::shared_ptr<ui::TableView> ageTableView_;
  std::shared_ptr<ui::DatePicker> datePicker_;
};
