/*
 * Posts an order's payment state through the default notification centre and shows the closing
 * alert, two independent steps that share no state.
 */
#include "payment/RKOrderPaymentEnd.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <vector>

void RKOrderPaymentEnd::announce(const void* sender, const Status& status) {
  Json info;
  info["id"] = status.id;
  info["status"] = status.status;
  info["ovPayment"] = status.ovPayment;
  info["thirdPayment"] = status.thirdPayment;
  foundation::NotificationCenter::defaultCenter().postNotification(kStatusNotification, sender, info);
}

void RKOrderPaymentEnd::showAlert(const char* title, const char* message, int tag, std::function<void()> closed) {
  auto alert = std::make_shared<ui::AlertView>(title, message, std::nullopt, std::vector<std::string>{kAlertButton},
                                               [closed = std::move(closed)](ui::AlertView&, int) {
                                                 // The button index is ignored, since there is one
                                                 // button; an empty `closed` is skipped because
                                                 // calling an empty std::function throws.
                                                 if (closed) closed();
                                               });
  alert->setTag(tag);
  alert->show();
}
