/*
 * Holds the one shared instance of the run and turns the stored industry list into records on the
 * first read.
 */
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

RKGlobalData::RKGlobalData()
    : storedIndustries_(foundation::UserDefaults::standardUserDefaults().snapshotForKey(RKAppDelegate::kIndustrysKey)) {}

const std::vector<std::shared_ptr<RKIndustryModel>>& RKGlobalData::industryModeArr() const {
  // The snapshot is dropped even when it yields no records, so the conversion is tried once. The
  // reset comes last because `stored` refers into the snapshot.
  if (storedIndustries_) {
    const Json& stored = storedIndustries_->value();
    if (stored.is_object() && !stored.empty()) {
      if (auto wrapper = foundation::Record::fromJson<RKIndustryModelWrapper>(stored)) {
        industryModeArr_ = wrapper->industrys;
      }
    }
    storedIndustries_.reset();
  }
  return industryModeArr_;
}
