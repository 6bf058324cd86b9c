#pragma once

#include "account/JMVGenderViewController.h"
#include "model/api/RKSalarysModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <vector>

// A salary entry of the wizard's grid: its icon and its profession; a tap chooses it.
class JMVSalaryCollectionViewCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "salaryCellID";
  JMVSalaryCollectionViewCell();
  void setModel(std::shared_ptr<RKSalarysModel> model);
  const std::shared_ptr<RKSalarysModel>& model() const { return model_; }
  void setChooseItem(std::function<void()> block) { chooseItem_ = std::move(block); }
  const std::shared_ptr<ui::Label>& jobLabel() const { return jobLabel_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<RKSalarysModel> model_;
  std::function<void()> chooseItem_;
  std::shared_ptr<ui::ImageView> itemImageView_;
  std::shared_ptr<ui::Label> jobLabel_;
  std::shared_ptr<ui::Button> button_;
};

// The grid's footer when the entry count is odd: the last entry, centred, chosen like a cell.
class JMVSalaryCollectionFooterView : public ui::View {
 public:
  static constexpr const char* kIdentifier = "collectionReusableViewSectionFooterView";
  JMVSalaryCollectionFooterView();
  void setModel(std::shared_ptr<RKSalarysModel> model) { item_->setModel(std::move(model)); }
  const std::shared_ptr<RKSalarysModel>& model() const { return item_->model(); }
  void setChooseItem(std::function<void()> block) { item_->setChooseItem(std::move(block)); }
  const std::shared_ptr<JMVSalaryCollectionViewCell>& item() const { return item_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<JMVSalaryCollectionViewCell> item_;
};

// The footer when the entry count is even: nothing.
class JMVSalaryCollectionFooterViewNull : public ui::View {
 public:
  static constexpr const char* kIdentifier = "collectionReusableViewSectionFooterViewNull";
};

// The fixed header of the wizard's grids.
class JMVCollectionReusableViewSectionHeaderView : public ui::View {
 public:
  static constexpr const char* kIdentifier = "collectionReusableViewSectionHeaderViewID";
  JMVCollectionReusableViewSectionHeaderView();
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> label_;
};

// The grid of the wizard's choosing steps (salary, interests): white, below the bar and filling
// the rest of the screen's white view, cells edge to edge, the screen as its data source and
// delegate, with the fixed header registered. The screen adds its own cells and footers.
namespace JMVWizardGrid {
std::shared_ptr<ui::CollectionView> make(ui::ViewController& screen);
}  // namespace JMVWizardGrid

// Step 3 of the profile wizard: the salary entries in two columns (an odd last one in the
// footer); choosing one goes on to the interests.
class JMVSalaryViewController : public RKBaseController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate {
 public:
  static constexpr const char* kTitle = "选择你的角色(3/4)";

  void viewDidLoad() override;

  int numberOfItems(ui::CollectionView&, int section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForSupplementaryElement(ui::CollectionView& collectionView, const std::string& kind,
                                                        const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> sizeForItem(ui::CollectionView&, const ui::IndexPath&) override;
  std::optional<ui::Size> referenceSizeForHeader(ui::CollectionView&, int) override;
  std::optional<ui::Size> referenceSizeForFooter(ui::CollectionView&, int) override;

  // "salary" = the entry, then step 4.
  void choose(const std::shared_ptr<RKSalarysModel>& entry);

  const JMVWizardInfo& userInfo() const { return userInfo_; }
  void setUserInfo(JMVWizardInfo info) { userInfo_ = std::move(info); }
  const std::vector<std::shared_ptr<RKSalarysModel>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::CollectionView>& salaryCollectionView() const { return salaryCollectionView_; }

 private:
  void p_initUI();
  void p_loadData();

  JMVWizardInfo userInfo_;
  std::vector<std::shared_ptr<RKSalarysModel>> dataSource_;
  std::shared_ptr<ui::CollectionView> salaryCollectionView_;
};
