/*
 * Holds one page of go-to-shop orders as shared records.
 */
#pragma once

#include "model/payment/JMVUserTradeOrderModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// One page of the consumer's go-to-shop orders.
class JMVUserTradeOrderModelWrapper : public foundation::Record {
 public:
  // Optional, so that an unset list differs from an empty page; test it before iterating.
  std::optional<std::vector<std::shared_ptr<JMVUserTradeOrderModel>>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
