#pragma once

#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The demo's ads, one row each, as the ad detail and the ad manager read them; other areas read
// an ad through DemoSupport.h (demoAdIdOf, demoAdRecord).
namespace devservice {

// One ad as its row stands.
struct DemoAdRow {
  std::string id;             // the id consumers know it by; its merchant's where they know none
  Json record;                // what consumers read of it, pictures as paths; "_..." fields are the seed's
  bool forConsumers = false;  // consumers see it: it has a question
  std::string shopId;         // the shop consumers see it under; empty for an ad only its merchant lists
  Json listRecord;            // what a list shows of it; null where the record stands in
  std::string merchantId;     // its id in its merchant's lists; empty for an ad no shop of the demo manages
  Json merchant;              // what the ad manager lists of it, its title aside; null without a merchant
  std::string merchantShop;   // the store record of the shop that manages it
  Json analysis;              // what the ad analysis adds of it; null for nothing
  long long seededInterested = 0;  // how many interested users it was seeded with
  bool likedAtFirst = false;  // the seeded user liked it at first: its seeded like count has that like
};

// The id of the shop an ad's record names; empty when it names none.
std::string demoAdShopId(const Json& ad);

// The promotion days of the ad `row` as consumers read them, milliseconds since 1970 as text, under
// "promotionStartDate" and "promotionEndDate": each one the ad has, none it lacks. Its merchant's
// lists answer the same days, so that an ad published again carries them back.
Json demoAdPromotionDays(const DemoAdRow& row);

// The ad known by `id` (its own or its other id); absent when there is none.
std::optional<DemoAdRow> demoAdRow(LocalService& service, const std::string& id);
// The ads consumers see under the shop `shopId`, by id.
std::vector<DemoAdRow> demoAdsOfShop(LocalService& service, const std::string& shopId);
// The ads the home feed may show, in the seed's order; of each record only what a list shows of
// it (its id, title, shop's name, distance and seeded counts), of what its merchant lists only what
// tells whether it is on line, and no analysis.
std::vector<DemoAdRow> demoAdFeed(LocalService& service);
// The ads the shop whose store record is `storeId` manages, in its lists' order of the seed.
std::vector<DemoAdRow> demoAdsManagedBy(LocalService& service, const std::string& storeId);

// Why the ad `row` is off line in its merchant's lists (as demoMerchantAdPullOff tells), from the row
// already read; nothing for an ad no shop manages. A list that asks of many ads keeps the last
// moments of the days of delivery it read in `lastMoments`, which then reads each day once.
std::optional<std::string> demoMerchantAdPullOff(LocalService& service, const DemoAdRow& row,
                                                 std::map<std::string, std::optional<long long>>* lastMoments = nullptr);

// The interested users the ad a shop manages as `merchantAdId` was seeded with, newest first:
// `count` of them from the `from`th on (an array); its row only counts them.
Json demoAdSeededInterested(LocalService& service, const std::string& merchantAdId, long long from, long long count);

// The ids an ad detail is asked by: (the id asked, the id of its row), for every ad consumers see,
// under its own id and its other.
std::vector<std::pair<std::string, std::string>> demoAdDetailIds(LocalService& service);
// The merchant ids of every ad a shop manages.
std::vector<std::string> demoAdManagedIds(LocalService& service);
// The shops consumers see ads under.
std::vector<std::string> demoAdShops(LocalService& service);

// The seeded user's marks at first, as the seed documents give them: liked and viewed newest
// first, answered ads and followed shops by id.
struct DemoAdFirstMarks {
  std::vector<std::string> answered, liked, viewed, followedShops;
};
DemoAdFirstMarks demoAdFirstMarks(LocalService& service);
// Whether the seeded user followed the shop at first: its seeded follower count has that follow.
bool demoAdShopFollowedAtFirst(LocalService& service, const std::string& shopId);

}  // namespace devservice
