#pragma once

#include "model/api/RKIndustryModel.h"
#include "platform/foundation/UserDefaults.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the screens of one run share without storing it: whether the launch page was shown in
// this run, and the time of the last wrong answer per ad (the ad detail's 60-second lock). It
// also keeps the industry list as it was stored when the instance was made (made into records
// when first asked for: the instance is made at start, and the stored list may be long). Nothing
// of it is written anywhere; a restart begins afresh.
class RKGlobalData {
 public:
  // Ad id -> seconds since 1970 of the last wrong answer.
  using AnswerErrorTimes = std::map<std::string, double>;

  static RKGlobalData& shareInstance();
  // Forgets the shared instance, as the end of the process does; the next shareInstance() makes
  // a new one from what is stored then.
  static void discardSharedInstance();

  bool hasShowLaunchPage() const { return hasShowLaunchPage_; }
  void setHasShowLaunchPage(bool shown) { hasShowLaunchPage_ = shown; }

  // Absent until the ad detail screen first needs it.
  std::optional<AnswerErrorTimes>& adAnswerErrorTimeDic() { return adAnswerErrorTimeDic_; }
  void setAdAnswerErrorTimeDic(std::optional<AnswerErrorTimes> times) { adAnswerErrorTimeDic_ = std::move(times); }

  // The stored industry list when the instance was made; empty when none was stored then.
  const std::vector<std::shared_ptr<RKIndustryModel>>& industryModeArr() const;
  void setIndustryModeArr(std::vector<std::shared_ptr<RKIndustryModel>> industries) {
    industryModeArr_ = std::move(industries);
    storedIndustries_.reset();
  }

  RKGlobalData(const RKGlobalData&) = delete;
  RKGlobalData& operator=(const RKGlobalData&) = delete;

 private:
  RKGlobalData();

  bool hasShowLaunchPage_ = false;
  std::optional<AnswerErrorTimes> adAnswerErrorTimeDic_;
  mutable std::vector<std::shared_ptr<RKIndustryModel>> industryModeArr_;
  // The stored list as it was at creation, until it is made into records.
  mutable std::optional<foundation::UserDefaults::Snapshot> storedIndustries_;
};
