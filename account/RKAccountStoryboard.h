#pragma once

// The storyboard "RKAccount": the account screens that other areas open by identifier, among
// them the profile editor ("DLNMyInfoViewController", which the "mine" tab opens) and the first
// step of the profile wizard ("JMVGenderViewController", which the ad detail's answer gate opens).
class RKAccountStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKAccount";
  static constexpr const char* kMyInfoIdentifier = "DLNMyInfoViewController";
  static constexpr const char* kWizardIdentifier = "JMVGenderViewController";
  // The ad-targeting screens choose an ad's salary and interests with these, given
  // {"selectedStr": text, "salaryArr"/"interestArr": the basic-data entries as dictionaries}.
  static constexpr const char* kSalaryEditorIdentifier = "DLNEditSalaryViewController";
  static constexpr const char* kInterestChooserIdentifier = "DLNEditInterestsViewController";

  static void registerScreens();

  RKAccountStoryboard() = delete;
};
