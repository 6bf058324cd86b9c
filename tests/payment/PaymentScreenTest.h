#pragma once

#include "api/Utils.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "payment/RKAddressViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Payment.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "shell/RKBaseController.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace paymenttest {

// The demo user's app with the demo seller accounts configured.
class PaymentScreenTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    testsupport::ScreenTest::SetUp();
    auto demo = foundation::Bundle::pathForResource("config.demo.json");
    ASSERT_TRUE(demo.has_value());
    std::string why;
    ASSERT_TRUE(foundation::Configuration::shared().mergeFile(*demo, &why)) << why;
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  static std::string resource(const std::string& name) {
    auto path = foundation::Bundle::pathForResource(name);
    if (!path) return "";
    std::ifstream in(*path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The pairs of the order string last handed to the payment SDK.
  std::map<std::string, std::string> lastOrderFields() {
    std::map<std::string, std::string> fields;
    if (sdks.payment->orders().empty()) return fields;
    for (auto& [k, v] : sdk::Payment::orderFields(sdks.payment->orders().back().orderStr)) fields[k] = v;
    return fields;
  }

  // Whether the order string handed over carries a valid signature of its unsigned part under the
  // demo public key.
  bool lastOrderVerifies() {
    if (sdks.payment->orders().empty()) return false;
    const std::string& order = sdks.payment->orders().back().orderStr;
    const size_t sign = order.find("&sign=\"");
    if (sign == std::string::npos) return false;
    const size_t end = order.find('"', sign + 7);
    std::string escaped = order.substr(sign + 7, end - sign - 7);
    std::string base64;
    for (size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] == '%' && i + 2 < escaped.size()) {
        base64 += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        base64 += escaped[i];
      }
    }
    return order.substr(end) == "\"&sign_type=\"RSA\"" &&
           foundation::Crypto::rsaSha1Verify(order.substr(0, sign), base64,
                                             resource("demo-keys/payment-demo-public.pem"));
  }

  // The delivery address editor, with `address` to edit, pushed over a screen titled `opener` that
  // stands in for the one that opens it (the root of the window's stack).
  RKAddressViewController& pushAddressEditor(const char* opener, std::shared_ptr<RKUserTradeAddressModel> address) {
    auto below = std::make_shared<RKBaseController>();
    below->setTitle(opener);
    auto stack = std::make_shared<ui::NavigationController>(below);
    window->setRootViewController(stack);
    driver->settle();
    auto editor = std::make_shared<RKAddressViewController>();
    editor->setAddressModel(std::move(address));
    stack->pushViewController(editor, false);
    driver->settle();
    return *editor;
  }

  // A plain screen as the root of the wallet tab's stack stands in for the store home.
  std::shared_ptr<ui::NavigationController> storeHomeStack() {
    auto storeHome = std::make_shared<RKBaseController>();
    storeHome->setTitle("店铺主页");
    auto stack = std::make_shared<ui::NavigationController>(storeHome);
    window->setRootViewController(stack);
    driver->settle();
    return stack;
  }

  template <class T>
  T* top() {
    return dynamic_cast<T*>(driver->topScreen());
  }
};

}  // namespace paymenttest
