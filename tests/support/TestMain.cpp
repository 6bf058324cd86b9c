// Every test executable runs inside one offscreen application.
#include "devservice/LocalService.h"
#include "tests/support/DemoDay.h"

#include <QApplication>

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 0);
  ::setenv("TZ", "Asia/Shanghai", 0);
  devservice::setDemoClockForTests(demotest::kDemoTestStartMs);
  // The environment is set before this because QApplication picks its platform plugin while it is
  // constructed. The last argument 0 of setenv keeps a value the caller already exported.
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
