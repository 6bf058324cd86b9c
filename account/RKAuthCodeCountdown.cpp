/*
 * Swaps a get-code button for a ticking text and back. A successful code request calls start(),
 * the repeating timer then calls getAuthCodeCountdown(), and the tick that reaches 0 restores the
 * button. Views, screen and countdown are held weakly, so neither the timer nor a pending request
 * keeps them alive.
 */
#include "account/RKAuthCodeCountdown.h"

#include "account/RKAccountRules.h"

RKAuthCodeCountdown::RKAuthCodeCountdown(std::shared_ptr<ui::Button> getAuthCodeBtn,
                                         std::shared_ptr<ui::TextField> countdownText)
    : getAuthCodeBtn_(getAuthCodeBtn), countdownText_(countdownText) {}

RKAuthCodeCountdown::~RKAuthCodeCountdown() { stopTimer(); }

void RKAuthCodeCountdown::start() {
  // Without this, a second start would leave the earlier timer ticking too, and the count would
  // fall twice a second.
  stopTimer();
  if (auto button = getAuthCodeBtn_.lock()) button->setHidden(true);
  if (auto text = countdownText_.lock()) {
    text->setHidden(false);
    text->setText(RKAccountRules::countdownText(RKAccountRules::kCountdownSeconds));
  }
  countdown_ = RKAccountRules::kCountdownSeconds;
  // Needs the object to be owned by a shared_ptr; otherwise this pointer is empty and the ticks do
  // nothing.
  std::weak_ptr<RKAuthCodeCountdown> weak = weak_from_this();
  getAuthCodeTimer_ = foundation::every(1.0, [weak] {
    if (auto self = weak.lock()) self->getAuthCodeCountdown();
  });
}

RKAuthCodeCountdown::CodeRequestBlocks RKAuthCodeCountdown::codeRequestBlocks(std::weak_ptr<RKBaseController> screen) {
  std::weak_ptr<RKAuthCodeCountdown> countdown = weak_from_this();
  return {[screen, countdown](const Json&) {
            auto self = screen.lock();
            auto timer = countdown.lock();
            if (!self || !timer) return;
            timer->start();
            self->hideProgressHUD();
          },
          [screen](const std::optional<std::string>& message) {
            if (auto self = screen.lock()) {
              self->showAlertMessage(message);
              self->hideProgressHUD();
            }
          }};
}

void RKAuthCodeCountdown::getAuthCodeCountdown() {
  // start() shows 90, the first tick 89, and the 90th brings 0 and ends the wait.
  --countdown_;
  if (countdown_ != 0) {
    if (auto text = countdownText_.lock()) text->setText(RKAccountRules::countdownText(countdown_));
    return;
  }
  stopTimer();
  if (auto text = countdownText_.lock()) text->setHidden(true);
  if (auto button = getAuthCodeBtn_.lock()) button->setHidden(false);
}

void RKAuthCodeCountdown::stopTimer() {
  if (getAuthCodeTimer_) foundation::cancel(*getAuthCodeTimer_);
  // Clearing the id makes isRunning() false and a repeated stop harmless.
  getAuthCodeTimer_.reset();
}
