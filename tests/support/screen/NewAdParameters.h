#pragma once

#include "adpublish/RKAdParameterViewController.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "platform/ui/Image.h"

#include <memory>

namespace testsupport {

// 投放参数设置 of a new ad of the demo's shop 201, as the preview's 下一步 makes it (not yet pushed).
inline std::shared_ptr<RKAdParameterViewController> newAdParameters() {
  auto record = std::make_shared<RKAdReleaseModel>();
  record->shopId = "201";
  record->title = "周末大促";
  record->descp = "全场八折";
  record->image = "";
  record->type = 0;
  auto screen = std::make_shared<RKAdParameterViewController>();
  screen->setAdReleaseModel(record);
  screen->setAdImg(ui::Image::filled(ui::Color::rgb255(30, 144, 255), {400, 300}));
  return screen;
}

}  // namespace testsupport
