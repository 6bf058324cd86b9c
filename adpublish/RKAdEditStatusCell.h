#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// The row at the top of the publishing screens that shows the step the merchant is on: editing
// (0), preview (1), delivery parameters (2). Steps not yet reached stay grey.
class RKAdEditStatusCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdEditStatusCell";
  static constexpr double kHeight = 45;
  static constexpr const char* kCurrentColor = "#e3383e";

  RKAdEditStatusCell();

  // Colours the labels for a step; any other value changes nothing.
  void setCellWithStatus(long status);

  const std::shared_ptr<ui::Label>& editStatusLab() const { return editStatusLab_; }
  const std::shared_ptr<ui::Label>& previewStatusLab() const { return previewStatusLab_; }
  const std::shared_ptr<ui::Label>& parameterStatusLab() const { return parameterStatusLab_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> editStatusLab_, previewStatusLab_, parameterStatusLab_;
  std::shared_ptr<ui::Label> firstArrow_, secondArrow_;
};
