#pragma once

#include "model/api/RKInterestsModel.h"
#include "platform/ui/Button.h"
#include "shell/RKBaseController.h"
#include "shell/RKChooserBlocks.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every interest as a tag in a grid of four columns; the user toggles any number of them and goes
// back. The profile editor takes the chosen names and the interests code, the ad-targeting screen
// the names and the chosen ids. Stores nothing.
class DLNEditInterestsViewController : public RKBaseController, public RKInterestsChooserBlock {
 public:
  static constexpr const char* kTitle = "兴趣爱好";
  static constexpr const char* kSelectedColor = "#e3383e";

  // Both absent when nothing is chosen.
  using InterestsBlock = std::function<void(const std::optional<std::string>& names, const std::optional<std::string>& code)>;
  // The names are absent and the list empty when nothing is chosen.
  using EditedForAdBlock = RKInterestsChooserBlock::EditedForAdBlock;

  void viewDidLoad() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  void onReturnBtnClicked() override;

  void clickInterestsBtn(ui::Button& button);

  void setSelectedStr(const std::optional<std::string>& text) { selectedStr_ = text; }
  void setInterestArr(std::vector<std::shared_ptr<RKInterestsModel>> list) { interestArr_ = std::move(list); }
  void setInterestsBlock(InterestsBlock block) { interestsBlock_ = std::move(block); }
  void setEditedForAdBlock(EditedForAdBlock block) override { editedForAdBlock_ = std::move(block); }
  const std::vector<std::shared_ptr<RKInterestsModel>>& selectedAry() const { return p_selectedAry_; }
  // The tag buttons, tag i for entry i.
  const std::vector<std::shared_ptr<ui::Button>>& tagButtons() const { return buttons_; }

 private:
  void layoutTags();

  std::optional<std::string> selectedStr_;
  std::vector<std::shared_ptr<RKInterestsModel>> interestArr_;
  InterestsBlock interestsBlock_;
  EditedForAdBlock editedForAdBlock_;
  std::vector<std::shared_ptr<RKInterestsModel>> p_selectedAry_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
};
