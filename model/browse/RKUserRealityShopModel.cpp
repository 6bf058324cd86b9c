/*
 * Maps an in-shop offer: its scalars and dates as text, the images as a list, the privilege and
 * the shop as nested records.
 */
#include "model/browse/RKUserRealityShopModel.h"

void RKUserRealityShopModel::describe(foundation::RecordFields& f) {
  f.text("descp", descp);
  f.text("id", id);
  f.text("marketPrice", marketPrice);
  f.text("price", price);
  f.text("promotionEndDate", promotionEndDate);
  f.text("promotionStartDate", promotionStartDate);
  f.text("stock", stock);
  f.text("title", title);
  f.texts("images", images);
  f.record("privilege", privilege);
  f.record("shop", shop);
}
