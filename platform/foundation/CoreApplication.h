#pragma once

namespace foundation {

// The application object of a program that runs the app's code without a window (the fuzz
// targets): made once, on the first call, and kept for the life of the process.
class CoreApplication {
 public:
  static void start(int* argc, char*** argv);
};

}  // namespace foundation
