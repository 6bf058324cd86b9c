/*
 * Builds the chooser from one constant array, which sets the number of sections, the text and
 * picture of each card, and what a tap passes on. Each template is a section with a single row, so
 * the section header serves as the gap above its card. The cell knows nothing of the array and
 * just shows the strings it is given.
 */
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <array>
#include <memory>
#include <string>

// A forward declaration is enough here, since the header merely holds and passes shared pointers
// to the store.
class RKManagerStoreModel;

namespace ui {
class TableView;
}

// One template: its picture, title and what it suits.
class RKAdTemplateCell : public ui::TableViewCell {
 public:
  // Registration and dequeuing both use this constant, so the two cannot drift apart.
  static constexpr const char* kIdentifier = "RKAdTemplateCell";
  RKAdTemplateCell();
  void setCellWith(const std::string& imageName, const std::string& title, const std::string& detail);
  const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& detailLab() const { return detailLab_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> imgView_;
  std::shared_ptr<ui::Label> titleLab_, detailLab_;
};

// The first step of publishing a new ad: the merchant picks the default or the big-picture
// template, and the ad editor opens for it with the store.
class RKAdTemplateViewController : public RKBaseController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "选择广告模板";
  static constexpr double kRowHeight = 150;
  static constexpr double kHeaderHeight = 15;

  struct Template {
    const char* image;
    const char* title;
    const char* detail;
    // Passed unchanged to the editor. It is a field of its own, so reordering the array does not
    // alter which type a card opens.
    unsigned long adReleaseType;
    const char* event;
  };
  // The entry count is part of the array type and has to change along with the entries; the
  // section count follows from size().
  static constexpr std::array<Template, 2> kTemplates{{
      {"Wireframe_01", "默认模板", "适合常规发布广告模式", 0, "myshop_model_default"},
      {"Wireframe_02", "大图模板", "适合有DM单的模式", 1, "myshop_model_pic"},
  }};

  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }
  // The store is shared, not copied, with the editor. It is read at the moment of a tap, so it has
  // to be set before then.
  void setStoreInfo(std::shared_ptr<RKManagerStoreModel> storeInfo) { storeInfo_ = std::move(storeInfo); }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfSections(ui::TableView&) override { return static_cast<int>(kTemplates.size()); }
  int numberOfRows(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return kHeaderHeight; }
  // Nearly nothing is added below a card: one section takes 15 + 150 + 0.01, so two templates need
  // 330.02.
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  // Null until viewDidLoad() has run.
  std::shared_ptr<ui::TableView> tableView_;
};
