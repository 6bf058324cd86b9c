#pragma once

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A one-line notice strip. A text wider than the screen scrolls from right to left, two copies end
// to end, one text-width per step; a text that fits stands at the left edge. The strip closes by
// running the screen's close block, after a time or from its close button; sliding the strip away
// is the block's work. Scrolling stops when the strip is closed or leaves its superview.
class RKPaoMaView : public ui::View {
 public:
  using CloseBlock = std::function<void()>;

  static constexpr double kLabelHeight = 42;
  static constexpr double kFontSize = 15;
  static constexpr double kCloseButtonSize = 20;
  static constexpr const char* kCloseImage = "ic_tipclose";
  static constexpr const char* kDefaultTitleColor = "#a48700";
  static constexpr const char* kDefaultBgColor = "#fff3bb";

  // An empty strip, as a screen places it in its layout before filling it with showText.
  RKPaoMaView();
  explicit RKPaoMaView(const ui::Rect& frame);
  // A strip built in code and filled at once (two spaces of padding, labels as high as the strip).
  RKPaoMaView(const ui::Rect& frame, const std::string& title);
  RKPaoMaView(const ui::Rect& frame, const std::string& title, const std::string& titleColor,
              const std::string& bgColor);
  ~RKPaoMaView() override;

  // Laid out from a layout file: there are no subviews to place yet.
  void awakeFromNib() {}

  // Fills the strip: the text padded with three spaces on each side, in the default colours or
  // the given hex colours. A second fill replaces the first one's labels and close button.
  void showText(const std::string& text);
  void showText(const std::string& text, const std::string& titleColor, const std::string& bgColor);
  // Seconds of 1 or more: the strip closes by itself once, after that time, with the close button
  // hidden. Otherwise the close button shows and closes it on every tap. Starts the scrolling.
  void startDurationSeconds(long seconds, CloseBlock closeBlock);
  // Ends the scrolling after the step in progress; the text then rests at the left edge.
  void stop();
  // Seconds of one scroll step: the text's length in UTF-16 units divided by 3, rounded down.
  static double displayDurationForString(const std::string& text);
  // Runs the close block (if any) and stops the scrolling.
  void clickClose();

  void willMoveToSuperview(ui::View* newSuperview) override;

  // State, for the screens that read it and for tests.
  const std::vector<std::shared_ptr<ui::Label>>& labelArr() const { return labelArr_; }
  const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
  ui::Rect rectMark1() const { return rectMark1_; }
  ui::Rect rectMark2() const { return rectMark2_; }
  double timeInterval() const { return timeInterval_; }
  bool useReserve() const { return useReserve_; }
  bool isStop() const { return isStop_; }
  // Whether a scroll step is under way.
  bool isScrolling() const { return scrolling_; }

 protected:
  // One scroll step; at its end the labels change places and the next step starts.
  void paomaAnimate();

 private:
  void fill(const std::string& padded, const std::string& titleColor, const std::string& bgColor,
            double labelHeight, double reserveWidth, double closeButtonY);
  void cancelTimedClose();

  ui::Rect rectMark1_;
  ui::Rect rectMark2_;
  std::vector<std::shared_ptr<ui::Label>> labelArr_;
  double timeInterval_ = 0;
  bool isStop_ = false;
  bool useReserve_ = false;
  CloseBlock myCloseBlock_;
  std::shared_ptr<ui::Button> closeBtn_;
  // A fill or a stop ends the loop of the steps started before it.
  unsigned generation_ = 0;
  bool scrolling_ = false;
  std::optional<foundation::TimerId> closeTimer_;
};
