#pragma once

namespace demotest {

// What the demo's clock reads when a test executable starts (2026-12-15 10:00 in China), running on
// from there: the demo's seed is dated (ads run to a last day), and the tests expect of it what
// holds on that day, whatever the calendar says.
inline constexpr long long kDemoTestStartMs = 1797300000000;

}  // namespace demotest
