#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the "mine" tab and of the settings screen: a title, a small tip mark and a detail
// text on the right, with a disclosure arrow.
class RKMineCommonCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKMineCommonCell";
  // Types: the title in 16 points with the tip mark; the plain title; the title with its detail.
  static constexpr int kTypeTip = 1;
  static constexpr int kTypePlain = 2;
  static constexpr int kTypeDetail = 3;

  RKMineCommonCell();

  // Sets the title and, for the three known types, the font and which of the tip mark and the
  // detail show; another type changes only the text.
  void setCellWithTitle(const std::string& title, int type);

  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::ImageView>& tipImg() const { return tipImg_; }
  const std::shared_ptr<ui::Label>& detailLab() const { return detailLab_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::ImageView> tipImg_;
  std::shared_ptr<ui::Label> detailLab_;
};
