#pragma once

#include "platform/foundation/Configuration.h"
#include "tests/support/AppTest.h"

namespace sdktest {

// The app fixture, with the configuration put back to its defaults after each test.
class SdkTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    foundation::Configuration::shared().reset();
    AppTest::TearDown();
  }
  foundation::Configuration& configuration() { return foundation::Configuration::shared(); }
};

}  // namespace sdktest
