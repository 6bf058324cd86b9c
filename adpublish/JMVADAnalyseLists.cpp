/*
 * Makes the labels of both ad analysis screens and the paging options that both give to their
 * pagers.
 */
#include "adpublish/JMVADAnalyseLists.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "shell/UIColor+HexString.h"

// Each call returns a new label; frame, text and alignment are left to the caller.
std::shared_ptr<ui::Label> jmvAnalyseLabel(double size, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  return label;
}

RKPagedListController::Options jmvAnalysePaging() {
  RKPagedListController::Options options;
  options.pageSize = 10;
  options.endRule = RKPagedListController::EndRule::Never;
  options.dragPastEnd = 120;
  return options;
}
