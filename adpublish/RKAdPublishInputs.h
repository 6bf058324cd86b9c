#pragma once

#include <memory>

class RKAdReleaseModel;
class RKAdsModel;
class RKManagerStoreModel;

namespace ui {
class Image;
}

// What a later publishing screen opened through the screen factory takes from the one before it
// beside its JSON arguments: the same ad release record (what it writes stays for the way back),
// the cropped picture (none when a re-published ad keeps its old one), the managed store and the
// ad published again (or none).
class RKAdPublishInputs {
 public:
  virtual ~RKAdPublishInputs() = default;
  virtual void setAdReleaseModel(std::shared_ptr<RKAdReleaseModel> adReleaseModel) = 0;
  virtual void setAdImg(const ui::Image& adImg) = 0;
  virtual void setStoreInfo(std::shared_ptr<RKManagerStoreModel> storeInfo) = 0;
  virtual void setAdInfo(std::shared_ptr<RKAdsModel> adInfo) = 0;
};
