/*
 * Declares a form cell that is filled through one setter and read back through its views, since it
 * keeps no copy of the strings it was given.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
class TextField;
}  // namespace ui
class RKImgPickView;

// The shop's qualifications: business registration number and three pictures (the two sides of
// the owner's identity card and the business licence).
class RKQualificationCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKQualificationCell";
  RKQualificationCell();

  // All four parameters are strings, so swapped arguments still compile and show a picture in the
  // wrong slot. The order is number, first card side, second card side, licence.
  void setCellWithRegisterNum(const std::string& registerNum, const std::string& IdCardA, const std::string& IdCardB,
                              const std::string& shopLicense);

  const std::shared_ptr<ui::TextField>& registerNum() const { return registerNum_; }
  // These hand out the cell's own pick views, so whatever an owner sets on them acts on the
  // visible slot.
  const std::shared_ptr<RKImgPickView>& IdCardA() const { return IdCardA_; }
  const std::shared_ptr<RKImgPickView>& IdCardB() const { return IdCardB_; }
  const std::shared_ptr<RKImgPickView>& shopLicense() const { return shopLicense_; }

  void layoutSubviews() override;
  void touchesBegan() override;

 private:
  std::shared_ptr<ui::Label> numberCaption_, idCaption_, licenceCaption_, idTip_, licenceTip_;
  std::shared_ptr<ui::ImageView> line1_, line2_;
  std::shared_ptr<ui::TextField> registerNum_;
  std::shared_ptr<RKImgPickView> IdCardA_, IdCardB_, shopLicense_;
};
