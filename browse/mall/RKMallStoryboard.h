#pragma once

// The shop mall tab and the goods and in-shop offer screens it opens.
class RKMallStoryboard {
 public:
  static void registerScreens();
};
