#pragma once

// Every storyboard of the app: the executable and the screen tests register the same screens.
class RKStoryboards {
 public:
  static void registerAll();
};
