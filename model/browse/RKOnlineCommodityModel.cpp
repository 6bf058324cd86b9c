/*
 * Maps a goods item: its scalars as text, the images as a list of texts, the privilege and the
 * shop as nested records.
 */
#include "model/browse/RKOnlineCommodityModel.h"

void RKOnlineCommodityModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("title", title);
  f.text("descp", descp);
  f.text("price", price);
  f.text("ovbAmount", ovbAmount);
  f.text("marketPrice", marketPrice);
  f.text("expressPrice", expressPrice);
  f.text("stock", stock);
  f.text("image", image);
  f.texts("images", images);
  f.record("privilege", privilege);
  f.record("shop", shop);
}
