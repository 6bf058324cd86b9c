/*
 * Shows a notice in one label, or in two equal ones when the text is too wide, and keeps those
 * moving by a chain of animations. Filling measures the text and lays out the labels;
 * startDurationSeconds() then arms the closing and begins the first step, and the end of each step
 * starts the next. The strip has to be filled first, as the start finds nothing to scroll
 * otherwise. The chain ends through isStop_, while a raised generation_ cuts off completions left
 * over from an earlier chain.
 */
#include "shell/RKPaoMaView.h"

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "shell/UIColor+HexString.h"

#include <cmath>

namespace {

// The strip measures against the phone's screen, not against its own width.
double paoMaScreenWidth() { return ui::Window::screenSize().width; }

// Counts from the lead byte of each UTF-8 sequence: four bytes make a surrogate pair, so 2 units,
// and shorter sequences make 1. "首页" is 6 bytes and 2 units. An invalid lead byte counts as 1 and
// advances by one byte, so the loop still ends.
size_t utf16Length(const std::string& text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

}  // namespace

RKPaoMaView::RKPaoMaView() = default;

RKPaoMaView::RKPaoMaView(const ui::Rect& frame) : ui::View(frame) {}

RKPaoMaView::RKPaoMaView(const ui::Rect& frame, const std::string& title)
    : RKPaoMaView(frame, title, kDefaultTitleColor, kDefaultBgColor) {}

RKPaoMaView::RKPaoMaView(const ui::Rect& frame, const std::string& title, const std::string& titleColor,
                         const std::string& bgColor)
    : ui::View(frame) {
  // Scrolling is decided here against the frame's width, whereas showText() compares with the
  // screen's.
  fill("  " + title + "  ", titleColor, bgColor, bounds().height(), frame.width(), 5);
}

RKPaoMaView::~RKPaoMaView() { cancelTimedClose(); }

void RKPaoMaView::showText(const std::string& text) { showText(text, kDefaultTitleColor, kDefaultBgColor); }

void RKPaoMaView::showText(const std::string& text, const std::string& titleColor, const std::string& bgColor) {
  fill("   " + text + "   ", titleColor, bgColor, kLabelHeight, paoMaScreenWidth(), 11);
}

void RKPaoMaView::fill(const std::string& padded, const std::string& titleColor, const std::string& bgColor,
                       double labelHeight, double reserveWidth, double closeButtonY) {
  // A second fill starts afresh: the first one's labels and button go, and so does its scrolling.
  ++generation_;
  scrolling_ = false;
  for (auto& label : labelArr_) label->removeFromSuperview();
  labelArr_.clear();
  if (closeBtn_) closeBtn_->removeFromSuperview();

  // The padding counts too: 30 characters and showText()'s six spaces make 36 units, so 12 seconds
  // a step.
  timeInterval_ = displayDurationForString(padded);
  const ui::Color background = HexString::colorWithHexString(bgColor);
  const ui::Color foreground = HexString::colorWithHexString(titleColor);
  setBackgroundColor(background);
  setClipsToBounds(true);

  auto makeLabel = [&] {
    auto label = std::make_shared<ui::Label>();
    label->setTextColor(foreground);
    label->setFont(ui::Font::systemFontOfSize(kFontSize));
    label->setText(padded);
    return label;
  };
  auto first = makeLabel();
  const double w = first->sizeThatFits({0, 0}).width;
  rectMark1_ = {0, 0, w, labelHeight};
  rectMark2_ = {w, 0, w, labelHeight};
  first->setFrame(rectMark1_);
  addSubview(first);
  labelArr_.push_back(first);

  // A text 500 wide on a reserve of 375 gets a second label at x = 500, right behind the first;
  // one of exactly 375 stays single and still.
  useReserve_ = w > reserveWidth;
  if (useReserve_) {
    auto second = makeLabel();
    second->setFrame(rectMark2_);
    addSubview(second);
    labelArr_.push_back(second);
  }

  closeBtn_ = std::make_shared<ui::Button>(
      ui::ButtonType::Custom,
      ui::Rect(paoMaScreenWidth() - kCloseButtonSize, closeButtonY, kCloseButtonSize, kCloseButtonSize));
  closeBtn_->setBackgroundColor(background);
  closeBtn_->setBackgroundImage(ui::Image::named(kCloseImage));
  // The button belongs to the strip (a strip built in code has no owner yet to take a weak
  // reference from); the strip is kept for the length of the tap, as the block may release it.
  closeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    auto keep = weak_from_this().lock();
    clickClose();
  });
  closeBtn_->setHidden(true);
  // Added after the labels, so the button lies over the text passing beneath it.
  addSubview(closeBtn_);
}

void RKPaoMaView::startDurationSeconds(long seconds, CloseBlock closeBlock) {
  // A timer left from an earlier start would otherwise close the new notice too soon.
  cancelTimedClose();
  if (seconds >= 1) {
    if (closeBtn_) closeBtn_->setHidden(true);
    // Held weakly: a strip that is gone closes nothing.
    std::weak_ptr<ui::View> weak = weak_from_this();
    closeTimer_ = foundation::after(static_cast<double>(seconds), [weak] {
      if (auto self = std::static_pointer_cast<RKPaoMaView>(weak.lock())) {
        // Cleared before closing: the close block may start the strip again, and clearing
        // afterwards would lose the new timer's id.
        self->closeTimer_.reset();
        self->clickClose();
      }
    });
  } else if (closeBtn_) {
    closeBtn_->setHidden(false);
  }
  myCloseBlock_ = std::move(closeBlock);

  if (useReserve_ && labelArr_.size() == 2) {
    // Frames and array places change together, so index 0 is the label at the left edge, the one
    // paomaAnimate() moves out. Setting both frames also brings labels back from wherever an
    // earlier step left them.
    isStop_ = false;
    ++generation_;
    labelArr_[0]->setFrame(rectMark2_);
    labelArr_[1]->setFrame(rectMark1_);
    std::swap(labelArr_[0], labelArr_[1]);
    paomaAnimate();
  }
}

void RKPaoMaView::paomaAnimate() {
  scrolling_ = false;
  // A step of 0 seconds is refused, as its completion would start the next one without a pause.
  if (isStop_ || labelArr_.size() < 2 || timeInterval_ <= 0) return;
  auto a = labelArr_[0];
  auto b = labelArr_[1];
  const double width = rectMark1_.width(), height = rectMark1_.height();
  const unsigned generation = generation_;
  std::weak_ptr<ui::View> weak = weak_from_this();
  scrolling_ = true;
  ui::View::animate(
      timeInterval_, 0, ui::AnimationCurveLinear | ui::AnimationStepOfEndlessLoop,
      [a, b, width, height] {
        // With a width of 500 the first label goes from 0 to -500 and the second from 500 to 0.
        // Both carry the same text, so putting them back at the end of the step does not show.
        a->setFrame({-width, 0, width, height});
        ui::Rect f = b->frame();
        b->setFrame({a->frame().maxX(), 0, f.width(), f.height()});
      },
      [weak, generation](bool) {
        auto self = std::static_pointer_cast<RKPaoMaView>(weak.lock());
        // A completion from before a new fill or start stops here; otherwise two chains would move
        // the same labels.
        if (!self || self->generation_ != generation || self->labelArr_.size() < 2) return;
        self->labelArr_[0]->setFrame(self->rectMark2_);
        self->labelArr_[1]->setFrame(self->rectMark1_);
        std::swap(self->labelArr_[0], self->labelArr_[1]);
        self->paomaAnimate();
      });
}

// The step in progress still runs out and resets the labels. The flag stays set until
// startDurationSeconds() starts the scrolling again; a new fill does not clear it.
void RKPaoMaView::stop() { isStop_ = true; }

double RKPaoMaView::displayDurationForString(const std::string& text) {
  return std::floor(static_cast<double>(utf16Length(text)) / 3.0);
}

void RKPaoMaView::clickClose() {
  // A closed strip is out of sight: scrolling on would only burn time.
  stop();
  if (myCloseBlock_) {
    // Copied, so the block may install another one through startDurationSeconds() while it runs.
    auto block = myCloseBlock_;
    block();
  }
}

void RKPaoMaView::willMoveToSuperview(ui::View* newSuperview) {
  ui::View::willMoveToSuperview(newSuperview);
  if (!newSuperview) stop();
}

void RKPaoMaView::cancelTimedClose() {
  if (closeTimer_) foundation::cancel(*closeTimer_);
  closeTimer_.reset();
}
