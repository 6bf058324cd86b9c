#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class DLNLabel;
class RKUserOrderInfoModel;
class RKUserOrderStatusDetailModel;

// The header row of a go-to-shop order: the order number, when it was made, the shop's logo
// (the ad's picture), name, telephone and address.
class RKPayStoreInfoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKPayStoreInfoCell";
  static constexpr const char* kPlaceholderImage = "pic_logo";
  // The logo's size as laid out; the screens ask the service for pictures twice as large.
  static constexpr double kLogoSide = 60;

  RKPayStoreInfoCell();

  // The ready-to-pay order (the bill screen).
  void setCellWithModel(const RKUserOrderInfoModel* model);
  // A payment reply (the payment result): the number from the reply, the rest from its result.
  void setCellWithStatusModel(const RKUserOrderStatusDetailModel* model);

  // "HH:mm" today, "MM-dd HH:mm" earlier this year, else "yyyy-MM-dd HH:mm"; `createTime` is
  // milliseconds since 1970 as text (absent or unreadable: 0).
  static std::string timeText(const std::optional<std::string>& createTime);

  const std::shared_ptr<ui::Label>& toStoreNumLab() const { return toStoreNumLab_; }
  const std::shared_ptr<ui::Label>& toStoreTime() const { return toStoreTime_; }
  const std::shared_ptr<ui::ImageView>& storeLogoImgView() const { return storeLogoImgView_; }
  const std::shared_ptr<ui::Label>& storeNameLab() const { return storeNameLab_; }
  const std::shared_ptr<ui::Label>& storePhoneLab() const { return storePhoneLab_; }
  const std::shared_ptr<DLNLabel>& storeAddressLab() const { return storeAddressLab_; }

  void layoutSubviews() override;

 private:
  void fill(const std::optional<std::string>& orderNo, const std::optional<std::string>& logo,
            const std::optional<std::string>& name, const std::optional<std::string>& phone,
            const std::optional<std::string>& address, const std::optional<std::string>& createTime);

  std::shared_ptr<ui::Label> toStoreNumLab_;
  std::shared_ptr<ui::Label> toStoreTime_;
  std::shared_ptr<ui::ImageView> storeLogoImgView_;
  std::shared_ptr<ui::Label> storeNameLab_;
  std::shared_ptr<ui::Label> storePhoneLab_;
  std::shared_ptr<DLNLabel> storeAddressLab_;
  std::shared_ptr<ui::View> topLine_, midLine_, bottomLine_;
  double topLineHeight_ = 0.5, midLineHeight_ = 0.5, bottomLineHeight_ = 0.5;
};
