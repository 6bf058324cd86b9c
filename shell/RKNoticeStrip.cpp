/*
 * Reads a notice out of a service reply and moves the strip and the list together, in at once and
 * out when the strip's close block runs. Each slide changes the list's current height by the
 * strip's 42 points, so every slide in needs one close before the next.
 */
#include "shell/RKNoticeStrip.h"

#include "platform/foundation/Record.h"
#include "shell/RKPaoMaView.h"

std::optional<RKNoticeStrip::Notice> RKNoticeStrip::noticeIn(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  auto content = data.find("content");
  if (content == data.end() || !content->is_string() || content->get<std::string>().empty()) return std::nullopt;
  Notice notice;
  notice.text = content->get<std::string>();
  // A missing or unreadable time leaves 0, which means the strip waits for its close button.
  if (auto viewSec = data.find("viewSec"); viewSec != data.end()) {
    notice.seconds = static_cast<long>(foundation::RecordFields::readInteger(*viewSec).value_or(0));
  }
  return notice;
}

void RKNoticeStrip::slideIn(const std::shared_ptr<ui::View>& root, const std::shared_ptr<RKPaoMaView>& strip,
                            const std::shared_ptr<ui::View>& list, long seconds) {
  // The strip keeps its close block: it holds the views only weakly.
  std::weak_ptr<ui::View> weakRoot = root, weakList = list;
  std::weak_ptr<RKPaoMaView> weakStrip = strip;
  strip->startDurationSeconds(seconds, [weakRoot, weakStrip, weakList] {
    auto root = weakRoot.lock();
    auto strip = weakStrip.lock();
    auto list = weakList.lock();
    if (!root || !strip || !list) return;
    ui::View::animate(kAnimation, [root, strip, list] {
      const double w = root->bounds().width();
      strip->setFrame({0, 21, w, kHeight});
      ui::Rect table = list->frame();
      list->setFrame({0, 64, w, table.height() + kHeight});
    });
  });
  ui::View::animate(kAnimation, [root, strip, list] {
    const double w = root->bounds().width();
    // The strip ends at 63 + 42 = 105, the list's new top; a list 500 high shrinks to 458 and
    // regains 500 on closing.
    strip->setFrame({0, 63, w, kHeight});
    ui::Rect table = list->frame();
    list->setFrame({0, 105, w, table.height() - kHeight});
  });
}
