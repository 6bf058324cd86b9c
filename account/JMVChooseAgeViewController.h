/*
 * Asks for the birth year on a picker that has the screen itself as data source and delegate: the
 * picker calls back for the number of items and for an item's title and margin, and reports the
 * item picked. Step 1 hands in the wizard dictionary through setUserInfo before it pushes this
 * screen, and both steps then hold the same object.
 */
#pragma once

#include "account/JMVGenderViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalPicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>

// Step 2 of the profile wizard: the birth year on a sideways picker, from 1940 to this year,
// starting on 1990 (which is stored at once, so going on untouched sends 1990).
class JMVChooseAgeViewController : public RKBaseController,
                                   public ui::HorizontalPickerDataSource,
                                   public ui::HorizontalPickerDelegate {
 public:
  static constexpr const char* kTitle = "选择你的出生年龄(2/4)";
  static constexpr int kFirstYear = 1940;
  // An index into the years, not a year: 1940 + 50 = 1990, so a new kFirstYear moves the starting
  // year too unless this changes with it.
  static constexpr int kStartIndex = 50;

  void viewDidLoad() override;
  void nextStep();

  int numberOfItems(ui::HorizontalPicker&) override;
  std::string titleForItem(ui::HorizontalPicker&, int item) override;
  void didSelectItem(ui::HorizontalPicker&, int item) override;
  ui::Size marginForItem(ui::HorizontalPicker&, int) override { return {10, 0}; }

  // Returns the pointer as it stands, null included; step 1's getter makes a dictionary instead.
  const JMVWizardInfo& userInfo() const { return userInfo_; }
  void setUserInfo(JMVWizardInfo info) { userInfo_ = std::move(info); }
  const std::string& selectedDate() const { return selectedDate_; }
  const std::shared_ptr<ui::HorizontalPicker>& datePickerView() const { return datePickerView_; }
  const std::shared_ptr<ui::ImageView>& sexImageView() const { return sexImageView_; }
  const std::shared_ptr<ui::Label>& AgeLabel() const { return AgeLabel_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }

 private:
  void buildViews();
  void p_initUI();
  void choose(int item);

  JMVWizardInfo userInfo_;
  std::string selectedDate_;
  std::shared_ptr<ui::ImageView> sexImageView_, pointingImageView_;
  std::shared_ptr<ui::View> roundView_;
  std::shared_ptr<ui::Button> nextButton_;
  std::shared_ptr<ui::Label> AgeLabel_;
  std::shared_ptr<ui::HorizontalPicker> datePickerView_;
};
