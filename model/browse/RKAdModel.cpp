/*
 * Maps a full ad to JSON, with its shop and privileges as nested records, and derives its flags
 * and kind from the raw texts. Counts and distances are required, the other keys are not. The flag
 * methods pass the texts to RKAdMarks at each call, as the list row does, so both judge the same
 * text alike.
 */
#include "model/browse/RKAdModel.h"

#include "model/browse/RKAdMarks.h"

using foundation::Required;

void RKAdModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("type", type);
  f.text("title", title);
  f.text("image", image);
  f.text("thumbnail", thumbnail);
  f.text("descp", descp);
  f.text("promotionStartDate", promotionStartDate);
  f.text("promotionEndDate", promotionEndDate);
  f.text("state", state);
  f.text("categoryId", categoryId);
  f.text("website", website);
  f.text("favorited", favorited);
  f.text("favoritedShop", favoritedShop);
  f.text("interested", interested);
  f.text("questionTitle", questionTitle);
  // Bound as a number, while the question and its options are texts.
  f.number("questionAnswer", questionAnswer);
  f.text("questionOption1", questionOption1);
  f.text("questionOption2", questionOption2);
  f.text("questionOption3", questionOption3);
  f.text("questionOption4", questionOption4);
  f.text("shareUrl", shareUrl);
  f.text("canPlaceOrder", canPlaceOrder);
  f.text("relatedOrderId", relatedOrderId);
  // An ad lacking one of these four is not accepted, whereas RKAdListModel takes a row without
  // them.
  f.text("favoritedNum", favoritedNum, Required);
  f.text("visitedNum", visitedNum, Required);
  f.text("distance", distance, Required);
  f.text("distanceText", distanceText, Required);
  f.record("shop", shop);
  f.record("privilege", privilege);
  f.record("ovbPrivilege", ovbPrivilege);
}

// A mark of "0" is present yet false, so callers should ask the flag and not test whether the text
// exists.
bool RKAdModel::favoritedFlag() const { return RKAdMarks::isTrue(favorited); }
bool RKAdModel::favoritedShopFlag() const { return RKAdMarks::isTrue(favoritedShop); }
bool RKAdModel::interestedFlag() const { return RKAdMarks::isTrue(interested); }
bool RKAdModel::canPlaceOrderFlag() const { return RKAdMarks::isTrue(canPlaceOrder); }
// Judged by the question text and not by type, so an ad can be public-welfare and large-picture at
// once.
bool RKAdModel::isPublicWelfare() const { return RKAdMarks::isPublicWelfare(questionTitle); }
bool RKAdModel::isLargePicture() const { return RKAdMarks::isLargePicture(type); }
