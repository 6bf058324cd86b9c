#include "shell/RKGlobalData.h"

#include "model/api/RKIndustryModelWrapper.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/RKAppDelegate.h"

namespace {

std::unique_ptr<RKGlobalData>& instance() {
  static std::unique_ptr<RKGlobalData> shared;
  return shared;
}

}  // namespace

RKGlobalData& RKGlobalData::shareInstance() {
  // Screens use it on the main thread only, so making it on first use needs no lock.
  if (!instance()) instance().reset(new RKGlobalData());
  return *instance();
}

void RKGlobalData::discardSharedInstance() { instance().reset(); }

RKGlobalData::RKGlobalData() {
  Json stored = foundation::UserDefaults::standardUserDefaults().dictionaryForKey(RKAppDelegate::kIndustrysKey);
  if (stored.is_object() && !stored.empty()) {
    if (auto wrapper = foundation::Record::fromJson<RKIndustryModelWrapper>(stored)) {
      industryModeArr_ = wrapper->industrys;
    }
  }
}
