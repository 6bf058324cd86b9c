#include "payment/RKPaymentStoryboard.h"

#include "payment/RKStorePaymentViewController.h"
#include "payment/RKUserOrderViewController.h"
#include "platform/ui/ScreenFactory.h"

void RKPaymentStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kStorePaymentIdentifier, [](const Json& arguments) {
    return RKStorePaymentViewController::withArguments(arguments);
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kUserOrderIdentifier,
                                    [] { return std::make_shared<RKUserOrderViewController>(); });
}
