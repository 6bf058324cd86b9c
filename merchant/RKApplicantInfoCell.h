/*
 * Declares a form cell whose two text fields are its only store for name and phone:
 * setCellWithApplicant writes them, and the owner reads the user's input back through the
 * accessors.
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

// The shop's applicant: contact name and phone.
class RKApplicantInfoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKApplicantInfoCell";
  RKApplicantInfoCell();

  void setCellWithApplicant(const std::string& applicant, const std::string& phone);

  // The pointer refers to the live field, so its text includes what the user has typed since the
  // cell was filled.
  const std::shared_ptr<ui::TextField>& applicant() const { return applicant_; }
  const std::shared_ptr<ui::TextField>& applicantPhone() const { return applicantPhone_; }

  void layoutSubviews() override;
  void touchesBegan() override;

 private:
  std::shared_ptr<ui::Label> nameCaption_, phoneCaption_;
  std::shared_ptr<ui::ImageView> line_;
  std::shared_ptr<ui::TextField> applicant_;
  std::shared_ptr<ui::TextField> applicantPhone_;
};
