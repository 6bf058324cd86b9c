/*
 * Holds one goods item with its own texts, a list of images, and the privilege and shop as
 * separate records.
 */
#pragma once

#include "model/browse/RKOnlineCommodityPrivilegeModel.h"
#include "model/browse/RKOnlineCommodityShopDetailModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One online goods item (bought in the app and delivered). Prices are yuan texts.
class RKOnlineCommodityModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> title;
  std::optional<std::string> descp;
  // Held as text, so it must be converted before any sum or comparison.
  std::optional<std::string> price;
  std::optional<std::string> ovbAmount;
  std::optional<std::string> marketPrice;
  std::optional<std::string> expressPrice;
  std::optional<std::string> stock;
  std::optional<std::string> image;
  // Not optional: a missing list and an empty one look the same here.
  std::vector<std::string> images;
  // This pointer and shop are null until set, so test them before reading through.
  std::shared_ptr<RKOnlineCommodityPrivilegeModel> privilege;
  std::shared_ptr<RKOnlineCommodityShopDetailModel> shop;

 protected:
  void describe(foundation::RecordFields& f) override;
};
