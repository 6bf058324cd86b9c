// The basic-data version check of the app delegate.
#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "model/api/RKBasicDataVersionModelWrapper.h"
#include "model/api/RKDistrictsModel.h"
#include "model/api/RKIndustryModelWrapper.h"
#include "model/api/RKInterestsModelWrapper.h"
#include "model/api/RKRangeModelWrapper.h"
#include "model/api/RKSalarysModelWrapper.h"
#include "model/api/RKUrlModelWrapper.h"
#include "model/api/RKWorksModelWrapper.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/RKAppDelegate.h"

#include <array>
#include <cmath>
#include <set>

namespace {

using Fetch = void (RKDataHelper::*)(const std::optional<std::string>&, RKDataHelper::Success, RKDataHelper::Failure);

// How a downloaded list is kept.
enum class Keeping {
  Whole,        // the data as received, under one key
  CloseToShop,  // two thresholds out of the data
  WebPage,      // the love-card page's area and path out of the data
};

// Why data kept whole cannot serve its list: it does not map into the list's record, or it
// lacks the list. Absent when it can.
using Check = std::optional<std::string> (*)(const Json& data);

struct BasicDataList {
  const char* name;  // in the version list
  Fetch fetch;
  Keeping keeping;
  const char* dataKey;  // Whole only
  const char* versionKey;
  Check check;  // Whole only
};

// A list is usable when it maps whole: a part left out would be missing until the next version.
template <class Wrapper>
std::optional<std::string> unusable(const Json& data, const char* key) {
  std::string reason;
  std::vector<std::string> dropped;
  if (!foundation::Record::fromJson<Wrapper>(data, &reason, &dropped)) return reason.empty() ? "no record" : reason;
  if (!dropped.empty()) return dropped.front();
  if (!data.contains(key) || data[key].is_null()) return std::string(key) + ": missing";
  return std::nullopt;
}

// The same check for a long list whose record holds that list alone, made one element at a time:
// only one element's records are held at once, never records of the whole list beside its tree.
template <class Element>
std::optional<std::string> unusableElements(const Json& data, const char* key) {
  if (!data.is_object()) return "expected an object";
  auto list = data.find(key);
  if (list == data.end() || list->is_null()) return std::string(key) + ": missing";
  if (!list->is_array()) return std::string(key) + ": expected an array";
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
    std::string reason;
    std::vector<std::string> dropped;
    if (!foundation::Record::fromJson<Element>((*list)[i], &reason, &dropped)) {
      return at + (reason.starts_with("expected") ? ": " : ".") + reason;
    }
    if (!dropped.empty()) return at + "." + dropped.front();
  }
  return std::nullopt;
}

// In the order the entries' names are compared.
const std::array<BasicDataList, 9>& lists() {
  using D = RKAppDelegate;
  static const std::array<BasicDataList, 9> table{{
      {"distance_ranges", &RKDataHelper::getBasicDataDistanceWithUrl, Keeping::Whole, D::kDistanceKey,
       D::kDistanceVersionKey, [](const Json& d) { return unusable<RKRangeModelWrapper>(d, "ranges"); }},
      {"getIndustry", &RKDataHelper::getBasicDataIndustrysWithUrl, Keeping::Whole, D::kIndustrysKey,
       D::kIndustrysVersionKey,
       [](const Json& d) { return unusable<RKIndustryModelWrapper>(d, "industrys"); }},
      {"getInterests", &RKDataHelper::getBasicDataInterestsWithUrl, Keeping::Whole, D::kInterestsKey,
       D::kInterestsVersionKey,
       [](const Json& d) { return unusable<RKInterestsModelWrapper>(d, "interests"); }},
      {"getWorks", &RKDataHelper::getBasicDataWorksWithUrl, Keeping::Whole, D::kWorksKey, D::kWorksVersionKey,
       [](const Json& d) { return unusable<RKWorksModelWrapper>(d, "works"); }},
      {"salary_ranges", &RKDataHelper::getBasicDataSalarysWithUrl, Keeping::Whole, D::kSalarysKey,
       D::kSalarysVersionKey,
       [](const Json& d) { return unusable<RKSalarysModelWrapper>(d, "salarys"); }},
      {"getDistrictDomain", &RKDataHelper::getBasicDataDistrictDomainWithUrl, Keeping::Whole, D::kDistrictDomainKey,
       D::kDistrictDomainVersionKey, [](const Json& d) { return unusable<RKUrlModelWrapper>(d, "domains"); }},
      {"getCloseToShopConfig", &RKDataHelper::getBasicDataCloseToShopWithUrl, Keeping::CloseToShop, nullptr,
       D::kCloseToShopVersionKey, nullptr},
      {"webpageurls", &RKDataHelper::getBasicDataWebPageUrlWithUrl, Keeping::WebPage, nullptr, D::kWebPageVersionKey,
       nullptr},
      {"getDistricts", &RKDataHelper::getBasicDataDistrictsWithUrl, Keeping::Whole, D::kDistrictKey,
       D::kDistrictVersionKey,
       [](const Json& d) { return unusableElements<RKDistrictsModel>(d, "districts"); }},
  }};
  return table;
}

// The value under `key`, or null (which removes the stored one) when the data lacks it.
Json member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? Json() : *it;
}

// Metres and seconds the close-to-shop check may be configured with.
constexpr double kMaxCloseToShopDistance = 50000;
constexpr double kMaxCloseToShopInterval = 7 * 24 * 3600;

// A threshold as the service sends it: a number, or a text that is one number and nothing else.
std::optional<double> thresholdOf(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  size_t digits = 0, end = text.find_last_not_of(' ') + 1;
  if (text[i] == '+' || text[i] == '-') ++i;
  bool point = false;
  for (; i < end; ++i) {
    if (text[i] >= '0' && text[i] <= '9') ++digits;
    else if (text[i] == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  return foundation::doubleValue(value);
}

// Each threshold is absent (which removes the stored one) or a finite number in its range.
std::optional<std::string> unusableThresholds(const Json& data) {
  const struct {
    const char* key;
    double max;
  } thresholds[] = {{"checkDistanceIfCloseToShop", kMaxCloseToShopDistance},
                    {"checkTimeIntervalIfCloseToShop", kMaxCloseToShopInterval}};
  for (const auto& threshold : thresholds) {
    auto it = data.find(threshold.key);
    if (it == data.end() || it->is_null()) continue;
    auto value = thresholdOf(*it);
    if (!value || !std::isfinite(*value) || *value < 0 || *value > threshold.max) {
      return std::string(threshold.key) + ": not a number from 0 to " + std::to_string(static_cast<long>(threshold.max));
    }
  }
  return std::nullopt;
}

// Stores a downloaded list with its version, both or neither. Data the list cannot be kept from
// (none at all, data that does not map into the list's record, a configuration that is not an
// object or holds a threshold out of range) keeps the old pair, so the list is asked for again at
// the next start.
void keep(const BasicDataList& list, const std::optional<std::string>& version, const Json& data) {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  std::optional<std::string> problem;
  if (data.is_null()) problem = "no data";
  else if (list.keeping != Keeping::Whole && !data.is_object()) problem = "no configuration object";
  else if (list.keeping == Keeping::Whole) problem = list.check(data);
  else if (list.keeping == Keeping::CloseToShop) problem = unusableThresholds(data);
  if (problem) {
    RKLog::write(std::string("basic data \"") + list.name + "\" is not usable (" + *problem +
                 "); the stored list stays");
    return;
  }
  switch (list.keeping) {
    case Keeping::Whole:
      // As text: the store holds no second tree of a long list, nor writes it anew each time.
      if (!defaults.setObjectText(list.dataKey, foundation::toJsonText(data))) {
        RKLog::write(std::string("basic data \"") + list.name + "\" cannot be stored; the stored list stays");
        return;
      }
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
  // A list named again is not downloaded again: the first entry of a name is the one that counts.
  std::set<std::string> named, repeated;
  for (const auto& entry : *wrapper->versions) {
    if (!entry || !entry->name) continue;
    for (const BasicDataList& list : lists()) {
      if (*entry->name != list.name) continue;
      if (!named.insert(list.name).second) {
        if (repeated.insert(list.name).second) {
          RKLog::write(std::string("basic-data version list names \"") + list.name + "\" more than once; only the first counts");
        }
        break;
      }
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
