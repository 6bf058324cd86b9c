#include "payment/RKPaymentStoryboard.h"

#include "payment/RKStorePaymentViewController.h"
#include "platform/ui/ScreenFactory.h"

void RKPaymentStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kStorePaymentIdentifier, [](const Json& arguments) {
    return RKStorePaymentViewController::withArguments(arguments);
  });
}
