#pragma once

#include "api/RKHTTPClient.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>

// The 90-second wait after a verification code was sent, shared by registration and password
// recovery: the get-code button hides and a text counts down once a second until it comes back.
// Only one timer runs; starting again restarts at 90. It ends by itself at 0, also after its
// screen has gone.
class RKAuthCodeCountdown : public std::enable_shared_from_this<RKAuthCodeCountdown> {
 public:
  RKAuthCodeCountdown(std::shared_ptr<ui::Button> getAuthCodeBtn, std::shared_ptr<ui::TextField> countdownText);
  ~RKAuthCodeCountdown();

  void start();

  // The blocks of a text-message code request made by `screen`: a sent code starts the countdown,
  // a refused one shows its message; both take the screen's indicator down. Nothing happens once
  // the screen has gone.
  struct CodeRequestBlocks {
    RKHTTPClient::Success success;
    RKHTTPClient::Failure failure;
  };
  CodeRequestBlocks codeRequestBlocks(std::weak_ptr<RKBaseController> screen);
  // One tick of the timer.
  void getAuthCodeCountdown();

  long countdown() const { return countdown_; }
  bool isRunning() const { return getAuthCodeTimer_.has_value(); }

 private:
  void stopTimer();

  std::weak_ptr<ui::Button> getAuthCodeBtn_;
  std::weak_ptr<ui::TextField> countdownText_;
  std::optional<foundation::TimerId> getAuthCodeTimer_;
  long countdown_ = 0;
};
