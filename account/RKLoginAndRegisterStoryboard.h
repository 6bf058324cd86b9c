#pragma once

// The storyboard "RKLoginAndRegister": its entry "RKLoginAndRegister" (a navigation stack whose
// first screen is the login screen), the registration, password recovery and new-password
// screens. The app registers them once at start-up, before the first login check.
class RKLoginAndRegisterStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKLoginAndRegister";
  static constexpr const char* kEntryIdentifier = "RKLoginAndRegister";
  static constexpr const char* kRegisterIdentifier = "RKRegisterViewController";
  static constexpr const char* kGetBackPwdIdentifier = "RKGetBackPwdViewController";
  static constexpr const char* kSetNewPwdIdentifier = "RKSetNewPwdController";

  static void registerScreens();

  RKLoginAndRegisterStoryboard() = delete;
};
