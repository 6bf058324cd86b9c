#pragma once

#include "adpublish/GEBADManagerItemVC.h"
#include "adpublish/GEBAdManagerViewController.h"
#include "adpublish/JMVADAnalyseDetailViewController.h"
#include "adpublish/JMVADAnalyseViewController.h"
#include "adpublish/RKAdManagerDetailViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "shell/RKPagedListController.h"
#include "tests/adpublish/AdPublishScreenTest.h"

#include <string>
#include <vector>

namespace admanagertest {

// The merchant's ad screens on the demo data: shop 201 (approved) has seven ads on line and three
// off line; the audit list holds one ad waiting and one rejected; its analysis has five ads; ad 301 has
// fourteen interested users.
class AdManagerScreenTest : public adpublishtest::AdPublishScreenTest {
 public:
  static Json demoShop(const std::string& auditStatus = "1") {
    return Json{{"id", "201"}, {"name", "老街面馆"}, {"auditStatus", auditStatus}};
  }

  size_t requestCount(const std::string& path) { return service().requests("GET", path).size(); }

  // The texts of the labels and buttons inside a view, shown or not.
  static std::vector<std::string> textsIn(const ui::View& view) {
    std::vector<std::string> texts;
    for (const auto& sub : view.subviews()) {
      if (sub->isHidden()) continue;
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) texts.push_back(label->text());
      if (auto button = std::dynamic_pointer_cast<ui::Button>(sub)) {
        texts.push_back(button->currentTitle());
        continue;
      }
      for (auto& text : textsIn(*sub)) texts.push_back(text);
    }
    return texts;
  }
};

}  // namespace admanagertest
