/*
 * Declares the interest grid of the wizard together with its tag cell and its footer. The screen
 * is its own data source and delegate: it hands tags to the cells, records taps in its chosen list
 * and tells the footer through a flag and a title whether going on is allowed. The tag objects are
 * shared between the screen's two lists and the cells, so a mark set by the screen is what a cell
 * shows when it is next given the tag.
 */
#pragma once

#include "account/JMVGenderViewController.h"
#include "model/api/RKInterestsModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// An interest tag of the wizard's grid: icon, name and the chosen mark.
class JMVInterestingCollectionViewCell : public ui::CollectionViewCell {
 public:
  // Registering and dequeuing both go through this constant, so the spelling matters only in that
  // the two agree.
  static constexpr const char* kIdentifier = "intetrestingCell";
  JMVInterestingCollectionViewCell();
  // Accepts null, which leaves the default picture, an empty name and no mark.
  void setModel(std::shared_ptr<RKInterestsModel> model);
  const std::shared_ptr<RKInterestsModel>& model() const { return model_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::ImageView>& selectedImageView() const { return selectedImageView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<RKInterestsModel> model_;
  std::shared_ptr<ui::ImageView> itemImageView_, selectedImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
};

// The grid's footer: the finish button, enabled once enough interests are chosen.
class JMVCollectionReusableViewSectionFooterView : public ui::View {
 public:
  static constexpr const char* kIdentifier = "collectionReusableViewSectionFooterViewID";
  JMVCollectionReusableViewSectionFooterView();
  bool selectItem() const { return selectItem_; }
  // Stores the flag and nothing more; the button follows at the next layoutSubviews, so a caller
  // who wants it at once must ask for a layout.
  void setSelectItem(bool select) { selectItem_ = select; }
  // Replaces the earlier block, so a reused footer does not call back twice.
  void setFinishButtonClick(std::function<void()> block) { finishButtonClick_ = std::move(block); }
  const std::shared_ptr<ui::Button>& finishButton() const { return finishButton_; }
  void layoutSubviews() override;

 private:
  // Starts false, so the button is laid out disabled until the screen reports enough choices.
  bool selectItem_ = false;
  std::function<void()> finishButtonClick_;
  std::shared_ptr<ui::Button> finishButton_;
};

// Step 4 of the profile wizard: three or more interests, then the one profile save; on success
// the stack goes back to the screen that opened the wizard.
class JMVInterestingViewController : public RKBaseController,
                                     public ui::CollectionViewDataSource,
                                     public ui::CollectionViewDelegate {
 public:
  static constexpr const char* kTitle = "完善个人信息(4/4)";
  static constexpr const char* kCountingTitle = "选择你感兴趣的标签(%li/3)";
  static constexpr const char* kGoOnTitle = "继续赚钱之旅";
  // The counting title has its "/3" written into the text, so a change here has to be made there
  // as well.
  static constexpr int kLeastChosen = 3;

  void viewDidLoad() override;

  int numberOfItems(ui::CollectionView&, int) override { return static_cast<int>(dataSource_.size()); }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForSupplementaryElement(ui::CollectionView& collectionView, const std::string& kind,
                                                        const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> sizeForItem(ui::CollectionView&, const ui::IndexPath&) override;
  std::optional<ui::Size> referenceSizeForHeader(ui::CollectionView&, int) override;
  std::optional<ui::Size> referenceSizeForFooter(ui::CollectionView&, int) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

  // The finish button: the profile save.
  void p_updateUserInfo();
  // The finish button's title for a number of chosen interests.
  static std::string finishTitle(size_t chosen);

  // Can be null before viewDidLoad, which makes an empty dictionary if none was set.
  const JMVWizardInfo& userInfo() const { return userInfo_; }
  void setUserInfo(JMVWizardInfo info) { userInfo_ = std::move(info); }
  const std::vector<std::shared_ptr<RKInterestsModel>>& dataSource() const { return dataSource_; }
  const std::vector<std::shared_ptr<RKInterestsModel>>& selectedInteresting() const { return selectedInteresting_; }
  const std::shared_ptr<JMVCollectionReusableViewSectionFooterView>& footerView() const { return footerView_; }
  const std::shared_ptr<ui::CollectionView>& interestingCollectionView() const { return interestingCollectionView_; }

 private:
  void p_initUI();
  void p_loadData();
  void updateFooter();

  JMVWizardInfo userInfo_;
  // In the order of the stored list; an item's index in the grid is its index here.
  std::vector<std::shared_ptr<RKInterestsModel>> dataSource_;
  // Holds the same objects as dataSource_, in the order they were tapped; its size decides the
  // footer's title and state.
  std::vector<std::shared_ptr<RKInterestsModel>> selectedInteresting_;
  // The footer last handed to the grid, null until it first asks for one.
  std::shared_ptr<JMVCollectionReusableViewSectionFooterView> footerView_;
  std::shared_ptr<ui::CollectionView> interestingCollectionView_;
  // True from the start of a save until it fails. Success leaves it set, so no further save can
  // start while the screen is being popped.
  bool saving_ = false;
};
