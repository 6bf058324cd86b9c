#pragma once

#include "model/browse/RKAdPrivilegeModel.h"
#include "model/browse/RKShopsModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// The full ad of the ad detail screen, with the question the consumer answers to earn. The four
// counts and distances are required: a reply without one of them gives no record.
class RKAdModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> type;
  std::optional<std::string> title;
  std::optional<std::string> image;
  std::optional<std::string> thumbnail;
  std::optional<std::string> descp;
  std::optional<std::string> promotionStartDate;
  std::optional<std::string> promotionEndDate;
  std::optional<std::string> state;
  std::optional<std::string> categoryId;
  std::optional<std::string> website;
  std::optional<std::string> favorited;
  std::optional<std::string> favoritedShop;
  std::optional<std::string> interested;
  std::optional<std::string> questionTitle;
  // Number of the right answer.
  std::optional<double> questionAnswer;
  std::optional<std::string> questionOption1;
  std::optional<std::string> questionOption2;
  std::optional<std::string> questionOption3;
  std::optional<std::string> questionOption4;
  std::optional<std::string> shareUrl;
  std::optional<std::string> canPlaceOrder;
  std::optional<std::string> relatedOrderId;
  std::optional<std::string> favoritedNum;
  std::optional<std::string> visitedNum;
  std::optional<std::string> distance;
  std::optional<std::string> distanceText;
  std::shared_ptr<RKShopsModel> shop;
  std::shared_ptr<RKAdPrivilegeModel> privilege;
  std::shared_ptr<RKAdPrivilegeModel> ovbPrivilege;

  bool favoritedFlag() const;
  bool favoritedShopFlag() const;
  bool interestedFlag() const;
  bool canPlaceOrderFlag() const;
  bool isPublicWelfare() const;
  bool isLargePicture() const;

 protected:
  void describe(foundation::RecordFields& f) override;
};
