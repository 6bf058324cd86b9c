#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

// The reply of a go-to-shop order: the order the service created.
class RKOrderReply {
 public:
  // The new order's "id" (text, or an integer number as its digits); absent when the reply holds
  // none, an empty one, or something else. Without it there is no order to pay.
  static std::optional<std::string> createdOrderId(const Json& data);

  // What is shown when the reply names no order.
  static constexpr const char* kFailedMessage = "订单创建失败";

  RKOrderReply() = delete;
};
