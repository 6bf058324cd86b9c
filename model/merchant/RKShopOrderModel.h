#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One row of a shop's trade details: a consumed or want-to-go order. Texts are shown as the
// service words them.
class RKShopOrderModel : public foundation::Record {
 public:
  std::optional<std::string> actualAmount, advertisingId, advertisingImage;
  std::optional<std::string> advertisingThumbnail, advertisingTitle, createTime;
  std::optional<std::string> finishTime, orderNum, status, statusStr, userImage;
  std::optional<std::string> userMobile, userName, userThumbnail;

 protected:
  void describe(foundation::RecordFields& f) override;
};
