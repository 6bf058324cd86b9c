#pragma once

#include "platform/ui/Image.h"

#include <memory>
#include <vector>

class RKGoodsReleaseModel;
class RKManagerStoreModel;

// What the merchant's goods release hands the goods preview, which another area builds: the
// record to publish, the shop, and the chosen pictures in slot order. Pictures cannot travel
// through the screen factory's arguments, so the release screen sets them through this.
class RKGoodsPreviewInput {
 public:
  virtual ~RKGoodsPreviewInput() = default;
  virtual void setPreview(std::shared_ptr<RKGoodsReleaseModel> releaseData,
                          std::shared_ptr<RKManagerStoreModel> shopInfo, std::vector<ui::Image> imageArr) = 0;
};
