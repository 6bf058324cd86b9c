// The basic-data version check of the app delegate.
#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "model/api/RKBasicDataVersionModelWrapper.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/RKAppDelegate.h"

#include <array>

namespace {

using Fetch = void (RKDataHelper::*)(const std::optional<std::string>&, RKDataHelper::Success, RKDataHelper::Failure);

// How a downloaded list is kept.
enum class Keeping {
  Whole,        // the data as received, under one key
  CloseToShop,  // two thresholds out of the data
  WebPage,      // the love-card page's area and path out of the data
};

struct BasicDataList {
  const char* name;  // in the version list
  Fetch fetch;
  Keeping keeping;
  const char* dataKey;  // Whole only
  const char* versionKey;
};

// In the order the entries' names are compared.
const std::array<BasicDataList, 9>& lists() {
  using D = RKAppDelegate;
  static const std::array<BasicDataList, 9> table{{
      {"distance_ranges", &RKDataHelper::getBasicDataDistanceWithUrl, Keeping::Whole, D::kDistanceKey,
       D::kDistanceVersionKey},
      {"getIndustry", &RKDataHelper::getBasicDataIndustrysWithUrl, Keeping::Whole, D::kIndustrysKey,
       D::kIndustrysVersionKey},
      {"getInterests", &RKDataHelper::getBasicDataInterestsWithUrl, Keeping::Whole, D::kInterestsKey,
       D::kInterestsVersionKey},
      {"getWorks", &RKDataHelper::getBasicDataWorksWithUrl, Keeping::Whole, D::kWorksKey, D::kWorksVersionKey},
      {"salary_ranges", &RKDataHelper::getBasicDataSalarysWithUrl, Keeping::Whole, D::kSalarysKey,
       D::kSalarysVersionKey},
      {"getDistrictDomain", &RKDataHelper::getBasicDataDistrictDomainWithUrl, Keeping::Whole, D::kDistrictDomainKey,
       D::kDistrictDomainVersionKey},
      {"getCloseToShopConfig", &RKDataHelper::getBasicDataCloseToShopWithUrl, Keeping::CloseToShop, nullptr,
       D::kCloseToShopVersionKey},
      {"webpageurls", &RKDataHelper::getBasicDataWebPageUrlWithUrl, Keeping::WebPage, nullptr, D::kWebPageVersionKey},
      {"getDistricts", &RKDataHelper::getBasicDataDistrictsWithUrl, Keeping::Whole, D::kDistrictKey,
       D::kDistrictVersionKey},
  }};
  return table;
}

// The value under `key`, or null (which removes the stored one) when the data lacks it.
Json member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? Json() : *it;
}

// Stores a downloaded list with its version, both or neither. Data the list cannot be kept from
// (none at all, or a configuration that is not an object) keeps the old pair, so the list is
// asked for again at the next start.
void keep(const BasicDataList& list, const std::optional<std::string>& version, const Json& data) {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  const bool usable = list.keeping == Keeping::Whole ? !data.is_null() : data.is_object();
  if (!usable) {
    RKLog::write(std::string("basic data \"") + list.name + "\" came without usable data; the stored list stays");
    return;
  }
  switch (list.keeping) {
    case Keeping::Whole:
      defaults.setObject(list.dataKey, data);
      break;
    case Keeping::CloseToShop:
      defaults.setObject(RKAppDelegate::kCheckDistanceToShopKey, member(data, "checkDistanceIfCloseToShop"));
      defaults.setObject(RKAppDelegate::kCheckTimeToShopKey, member(data, "checkTimeIntervalIfCloseToShop"));
      break;
    case Keeping::WebPage: {
      Json page = member(data, "loveCardWebPageUrl");
      if (!page.is_object()) page = Json::object();
      defaults.setObject(RKAppDelegate::kWebPageDomainTypeKey, member(page, "domain"));
      defaults.setObject(RKAppDelegate::kWebPageUrlKey, member(page, "url"));
      break;
    }
  }
  // An entry without a version removes the stored one, so that it is downloaded again next time.
  defaults.setObject(list.versionKey, version ? Json(*version) : Json());
  defaults.synchronize();
}

}  // namespace

void RKAppDelegate::checkBasicDataVersion(const Json& data) {
  std::vector<std::string> dropped;
  auto wrapper = foundation::Record::fromJson<RKBasicDataVersionModelWrapper>(data, nullptr, &dropped);
  for (const std::string& why : dropped) RKLog::write("basic-data version list: left out " + why);
  if (!wrapper || !wrapper->versions) return;
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  for (const auto& entry : *wrapper->versions) {
    if (!entry || !entry->name) continue;
    for (const BasicDataList& list : lists()) {
      if (*entry->name != list.name) continue;
      // Exact text equality; an absent version on either side is never equal.
      Json stored = defaults.objectForKey(list.versionKey);
      bool same = entry->version && stored.is_string() && stored.get<std::string>() == *entry->version;
      if (!same) {
        const BasicDataList* which = &list;
        std::optional<std::string> version = entry->version;
        (RKDataHelper::shareInstance().*list.fetch)(
            entry->url, [which, version](const Json& received) { keep(*which, version, received); }, {});
      }
      break;
    }
  }
}
