#pragma once

#include "devservice/LocalService.h"
#include "tests/support/DemoDay.h"

namespace demotest {

// Moves the demo's clock while it lives and puts it back at the tests' day afterwards, so that
// the tests after it meet the day they expect.
class DemoClockAt {
 public:
  explicit DemoClockAt(long long msSince1970) { set(msSince1970); }
  ~DemoClockAt() { devservice::setDemoClockForTests(kDemoTestStartMs); }
  DemoClockAt(const DemoClockAt&) = delete;
  DemoClockAt& operator=(const DemoClockAt&) = delete;
  void set(long long msSince1970) { devservice::setDemoClockForTests(msSince1970); }
};

}  // namespace demotest
