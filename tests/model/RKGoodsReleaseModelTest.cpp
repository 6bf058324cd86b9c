/*
 * Covers the body sent for goods on release and its reading back, where images is the one field
 * treated as required.
 */
#include "model/merchant/RKGoodsReleaseModel.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

TEST(RKGoodsReleaseModel, BodyCarriesTheSetFieldsAndTheKeys) {
  RKGoodsReleaseModel goods;
  goods.shopId = "12";
  goods.title = "手工辣酱";
  goods.marketPrice = "25";
  goods.advicePrice = "19.9";
  goods.industryId = "";  // no industry chosen still goes out, as empty text
  goods.images = std::vector<std::string>{"k1"};
  EXPECT_EQ(goods.toDictionary(), Json({{"shopId", "12"},
                                        {"title", "手工辣酱"},
                                        {"marketPrice", "25"},
                                        {"advicePrice", "19.9"},
                                        {"industryId", ""},
                                        {"images", {"k1"}}}));
}

// Setting stock alone gives two keys: images appears as null, while the other unset fields are
// left out.
TEST(RKGoodsReleaseModel, UnsetImagesGoOutAsNull) {
  RKGoodsReleaseModel goods;
  goods.stock = "3";
  EXPECT_EQ(goods.toDictionary(), Json({{"stock", "3"}, {"images", nullptr}}));
}

// Without images there is no record, even though the title is valid. Elements of the list are
// converted like single texts, so the number 2 becomes "2" instead of spoiling the list.
TEST(RKGoodsReleaseModel, ReadingNeedsTheImages) {
  EXPECT_EQ(Record::fromJson<RKGoodsReleaseModel>({{"title", "x"}}), nullptr);
  auto read = Record::fromJson<RKGoodsReleaseModel>({{"images", {"k1", 2}}, {"stock", 5}});
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->images, (std::vector<std::string>{"k1", "2"}));
  EXPECT_EQ(read->stock, "5");
}

}  // namespace
