/*
 * Runs the RKDataHelper calls against a scripted local service and checks the request each one
 * sends, its signature and what its block receives. A test scripts a route, passes a call to
 * outcomeOf(), and compares the returned text and the recorded request. The blocks made by the
 * "Into" helpers turn a reply into a short text such as "ads:12,15" or "failure:-", and
 * outcomeOf() waits until that text is no longer empty. The client, its URL set and the user
 * defaults are shared state that the base fixture sets up for each test, so changes to them must
 * come before the call. The last test leaves the scripted service aside and uses the demo data of
 * a second one.
 */
#include "api/RKDataHelper.h"
#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "model/merchant/RKShopActivityReleaseModel.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/api/CallChecks.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/ServiceTest.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The ad, launch-page, close-to-shop, shop-mall and followed-shop calls against the local service.

namespace {

using devservice::RecordedRequest;
using devservice::Reply;
using apitest::ids;
using apitest::Pairs;
using apitest::sortedPairs;
using apitest::textOr;

// The fixture logs in with these two values and the signature checks compute with them, so both
// sides must use the same pair.
constexpr const char* kToken = "tok-7";
constexpr const char* kPhone = "13800138000";

// Fills in the token and phone of this fixture. The shared check uses ASSERT, which on a failure
// leaves only that function; the calling test goes on with its next line.
void expectSignedOver(const RecordedRequest& request, const std::string& source) {
  apitest::expectSignedOver(request, source, kToken, kPhone);
}

// The envelope around every successful reply. The client unwraps it, so blocks see only "data"; a
// status of 0 leads to the failure block instead, as the test of service failures shows.
Json ok(const Json& data) { return Json{{"status", 1}, {"data", data}, {"message", "ok"}, {"code", ""}}; }

// Turns what the different block types receive into comparable texts. Each text starts with a
// prefix, so even an empty list gives something, such as "ads:", and cannot be mistaken for a
// block that has not run yet.
class ConsumerCallsTest : public apitest::LoggedInCallsTest {
 protected:
  ConsumerCallsTest() : LoggedInCallsTest(kToken, kPhone) {}

  static RKDataHelper& helper() { return RKDataHelper::shareInstance(); }

 public:
  // The block keeps a reference to the caller's string, so the string must outlive the request;
  // outcomeOf() sees to that. An absent message reads "failure:-".
  static RKHTTPClient::Failure failureInto(std::string& o) {
    return [&o](const std::optional<std::string>& message) { o = "failure:" + textOr(message); };
  }
  static RKHTTPClient::Success dataInto(std::string& o) {
    return [&o](const Json& data) { o = "data:" + data.dump(); };
  }
  static auto adsInto(std::string& o) {
    return [&o](const std::vector<std::shared_ptr<RKAdListModel>>& ads) { o = "ads:" + ids(ads); };
  }
  // Keeps the total beside the ids, because this call hands over the whole page and not just its
  // list. A page with neither gives "page: total -", and a null page gives "page:none".
  static auto pageInto(std::string& o) {
    return [&o](const std::shared_ptr<RKAdListModelWrapper>& page) {
      o = page ? "page:" + ids(page->content) + " total " + textOr(page->total) : "page:none";
    };
  }
  // Tells a missing record, "ad:none", from a record without an id, "ad:-".
  static auto adInto(std::string& o) {
    return [&o](const std::shared_ptr<RKAdModel>& ad) { o = ad ? "ad:" + textOr(ad->id) : "ad:none"; };
  }
  // The banners scripted here have no ids, so their number stands for the list.
  static auto bannersInto(std::string& o) {
    return [&o](const std::vector<std::shared_ptr<RKBannerModel>>& banners) {
      o = "banners:" + std::to_string(banners.size());
    };
  }
  static auto offersInto(std::string& o) {
    return [&o](const std::vector<std::shared_ptr<RKUserRealityShopModel>>& list) { o = "offers:" + ids(list); };
  }
  static auto goodsInto(std::string& o) {
    return [&o](const std::vector<std::shared_ptr<RKOnlineCommodityModel>>& list) { o = "goods:" + ids(list); };
  }
  static auto shopsInto(std::string& o) {
    return [&o](const std::vector<std::shared_ptr<RKShopsModel>>& list) { o = "shops:" + ids(list); };
  }

 protected:
  // Runs `call` and waits until one of its blocks has run. The outcome lives as long as the test,
  // so a reply that comes late still has somewhere to go.
  std::string outcomeOf(const std::function<void(std::string&)>& call) {
    // The vector holds pointers, so when it grows for a later call the strings themselves stay
    // where they are and the references held by earlier blocks remain valid. TearDown() cancels
    // the requests before these members are destroyed.
    outcomes_.push_back(std::make_shared<std::string>());
    std::string& outcome = *outcomes_.back();
    call(outcome);
    // ASSERT cannot be used in a function that returns a value. After a timeout the empty text is
    // returned and the caller's comparison fails too.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); })) << "no block ran";
    return outcome;
  }

  std::vector<std::shared_ptr<std::string>> outcomes_;
};

using T = ConsumerCallsTest;

// ---- contract of every call ------------------------------------------------------------------

struct Contract {
  // Shown in the trace of a failed check, since all contracts run through the same loop.
  const char* name;
  const char* method;
  // Names the path prefix of the service area: "ad" becomes "/_ad". A call sent to the wrong area
  // therefore misses the scripted route.
  const char* area;
  std::string path;      // after the area's base address
  // When this is set, the raw query is compared with it as it stands and the "query" pairs below
  // are not looked at, so a contract fills only one of the two.
  std::string ownQuery;  // the query the path itself carries
  // When false, the request must carry neither of the two signing headers.
  bool isSigned;
  // Given in plain, unescaped form; their order does not matter because both sides are sorted
  // before they are compared.
  Pairs query;    // parameters sent in the query
  Json jsonBody;  // null: no JSON body
  // Wrapped by ok() before it is served, so this is only what the block should get to see.
  Json data;      // the reply's "data"
  std::function<void(std::string& outcome)> call;
  std::string outcome;
};

// One id is a text and the other a number, and both have to arrive as text, giving "12,15"; the
// numeric total likewise reads "2".
const Json kAdPage = {{"content", {{{"id", "12"}, {"title", "a"}}, {{"id", 15}}}}, {"total", 2}};
// Holds the counts and distances that the detail call insists on; a later test removes
// "distanceText" and expects a failure.
const Json kFullAd = {{"id", "12"},        {"favoritedNum", "3"},    {"visitedNum", "9"},
                      {"distance", "120"}, {"distanceText", "120m"}, {"shop", {{"id", "7"}}}};

TEST_F(ConsumerCallsTest, EveryCallSendsWhatItShouldAndPassesWhatItShould) {
  RKShopActivityReleaseModel offer;  // no stock: it stays out of the body
  offer.shopId = "7";
  offer.title = "双人套餐";
  offer.images = std::vector<std::string>{"k2", "k1"};
  offer.isSelectedPrivilege = true;
  // The same dictionary is the argument of the call and the expected body, so the helper has to
  // pass it on without adding or dropping a field.
  const Json offerBody = offer.toDictionary();
  // The empty "industryId" has to stay in the body rather than be left out.
  const Json goodsBody = {{"title", "辣酱"}, {"industryId", ""}, {"images", {"k1"}}};
  // Here the body is an array at the top level, not an object, and it must be sent without a
  // wrapper.
  const Json closeToShop = Json::array({{{"advertisingId", "12"}, {"closeToTime", "1718000000"}, {"distance", 80}},
                                        {{"advertisingId", "15"}, {"closeToTime", "1718000001"}, {"distance", 95}}});

  // clang-format off
  const Contract contracts[] = {
      {"feed", "GET", "ad", "/v2/api/advertising/", "", true,
       {{"districtCity", "310100"}, {"category", ""}, {"industry", ""}, {"imageHeight", "414"},
        {"imageWidth", "718"}, {"orderByDistance", "1"}, {"personalizedMatching", "0"}, {"pageNumber", "2"},
        {"pageSize", "10"}},
       nullptr, kAdPage,
       [](std::string& o) {
         // An absent category or industry is sent as an empty parameter, not left out. The flags
         // true and false become "1" and "0", and the page size of 10 is added by the helper, as
         // no argument carries it.
         helper().getAdWithDistrictCity(310100, std::nullopt, std::nullopt, 414, 718, true, false, 2, T::adsInto(o),
                                        T::failureInto(o));
       },
       "ads:12,15"},
      {"feed of one industry", "GET", "ad", "/v2/api/advertising/", "", true,
       {{"districtCity", "0"}, {"category", "c1"}, {"industry", "食 品"}, {"imageHeight", "414"},
        {"imageWidth", "796"}, {"orderByDistance", "1"}, {"personalizedMatching", "1"}, {"pageNumber", "1"},
        {"pageSize", "10"}},
       nullptr, Json::object(),
       [](std::string& o) {
         // The industry holds a space and non-ASCII text: it has to reach the service intact and
         // goes unescaped into the signing source. The reply has no list, which counts as an empty
         // feed.
         helper().getAdWithDistrictCity(0, "c1", "食 品", 414, 796, true, true, 1, T::adsInto(o), T::failureInto(o));
       },
       "ads:"},
      {"ad detail", "GET", "ad", "/v2/api/advertising/12", "", true, {{"imageHeight", "414"}, {"imageWidth", "718"}},
       nullptr, kFullAd,
       [](std::string& o) { helper().getAdDetailWithAdId("12", 414, 718, T::adInto(o), T::failureInto(o)); },
       "ad:12"},
      {"answer", "POST", "ad", "/v2/api/advertising/interested", "advertisingId=7&interest=3", true, {}, nullptr,
       {{"income", 50}},
       [](std::string& o) { helper().postAdCommentWithAdvertisingId("7", 3, T::dataInto(o), T::failureInto(o)); },
       "data:{\"income\":50}"},
      {"like", "POST", "ad", "/v2/api/advertising/favorited", "advertisingId=12", true, {}, nullptr, nullptr,
       [](std::string& o) { helper().postAdFavoriteWithAdvertisingId("12", T::dataInto(o), T::failureInto(o)); },
       "data:null"},
      {"unlike", "DELETE", "ad", "/v2/api/advertising/favorited", "advertisingId=12,15", true, {}, nullptr, "done",
       [](std::string& o) {
         // Several ids go out in one request, joined with a comma: "12" and "15" become
         // "advertisingId=12,15".
         helper().deleteAdFavoriteWithAdvertisingId({"12", "15"}, T::dataInto(o), T::failureInto(o));
       },
       "data:\"done\""},
      {"a shop's ads", "GET", "shop", "/v2/api/advertising/selected_shop", "", true,
       {{"shopId", "7"}, {"imageHeight", "414"}, {"imageWidth", "718"}, {"pageNumber", "1"}, {"pageSize", "10"}},
       nullptr, kAdPage,
       [](std::string& o) {
         // Unlike the feed, this call passes on the page with its total.
         helper().getSelectShopAdWithShopId("7", 414, 718, 1, T::pageInto(o), T::failureInto(o));
       },
       "page:12,15 total 2"},
      {"banners", "GET", "api", "/v2/api/banner/items/mobile", "", true, {{"districtId", "310100"}}, nullptr,
       {{"bannerItems", {{{"picUri", "p"}, {"url", ""}}}}},
       [](std::string& o) { helper().getBannersWithDistrictId("310100", T::bannersInto(o), T::failureInto(o)); },
       "banners:1"},
      {"viewed ads", "GET", "ad", "/v2/api/advertising/viewed", "", true,
       {{"imageHeight", "414"}, {"imageWidth", "718"}, {"pageNumber", "3"}, {"pageSize", "10"}}, nullptr, kAdPage,
       [](std::string& o) { helper().getViewedAdWithimageHeight(414, 718, 3, T::adsInto(o), T::failureInto(o)); },
       "ads:12,15"},
      {"clearing viewed ads", "DELETE", "ad", "/v2/api/advertising/viewed", "", true, {}, nullptr, nullptr,
       [](std::string& o) { helper().deleteViewedAdWithsucessedBlock(T::dataInto(o), T::failureInto(o)); },
       "data:null"},
      {"liked ads", "GET", "ad", "/v2/api/advertising/favorited", "", true,
       {{"imageHeight", "414"}, {"imageWidth", "718"}, {"pageNumber", "1"}, {"pageSize", "10"}}, nullptr, kAdPage,
       [](std::string& o) { helper().getFavoritedAdWithimageHeight(414, 718, 1, T::adsInto(o), T::failureInto(o)); },
       "ads:12,15"},
      {"real-name check", "POST", "user", "/v2/api/user/realAuthentication", "", true, {},
       {{"idNumber", "31010119900101001X"}, {"realName", "张三"}}, {{"ok", true}},
       [](std::string& o) {
         // The id number and name go into the body and not into the query, so the expected query
         // is empty.
         helper().checkIdentifier("31010119900101001X", "张三", T::dataInto(o), T::failureInto(o));
       },
       "data:{\"ok\":true}"},
      {"real-name state", "GET", "user", "/v2/api/user/getRealAuthentication", "", true, {}, nullptr,
       {{"realAuthenticationId", 1}},
       [](std::string& o) { helper().getRealAuthenticationSucessedBlock(T::dataInto(o), T::failureInto(o)); },
       "data:{\"realAuthenticationId\":1}"},
      {"mine info", "POST", "api", "/v2/api/user/myself", "", true, {}, nullptr, {{"income", 0}},
       [](std::string& o) { helper().postMineInfoSucessedBlock(T::dataInto(o), T::failureInto(o)); },
       "data:{\"income\":0}"},
      {"close-to-shop upload", "POST", "api", "/v2/api/user/record_close_to_shop", "", true, {}, closeToShop,
       nullptr,
       [closeToShop](std::string& o) {
         // The array is captured by value, so the contract's call owns its copy of what it sends.
         helper().postCloseToshopDataWithData(closeToShop, T::dataInto(o), T::failureInto(o));
       },
       "data:null"},
      {"launch page", "GET", "api", "/v2/api/openpage/3", "", false, {}, nullptr, {{"img", "http://img/open.png"}},
       [](std::string& o) { helper().getOpenPageWithDistrictId("3", T::dataInto(o), T::failureInto(o)); },
       "data:{\"img\":\"http://img/open.png\"}"},
      {"offers", "GET", "api", "/v2/api/commodity/o2o", "", true,
       {{"pageNumber", "1"}, {"imageHeight", "180"}, {"imageWidth", "180"}, {"pageSize", "10"}}, nullptr,
       {{"content", {{{"id", 4}}, {{"id", "5"}}}}},
       [](std::string& o) {
         // The argument order is page, height, width. The ids 4 and "5" show again that numbers
         // and texts are read alike.
         helper().userGetOTOCommodityWithPageNumber(1, 180, 180, T::offersInto(o), T::failureInto(o));
       },
       "offers:4,5"},
      {"offer detail", "GET", "api", "/v2/api/commodity/o2o/4", "", true,
       {{"imageHeight", "180"}, {"imageWidth", "180"}}, nullptr, {{"id", "4"}},
       [](std::string& o) {
         // The detail reaches the block as raw data and not as a mapped record, so the outcome
         // shows the JSON itself.
         helper().userGetOTOCommodityDetailWithId("4", 180, 180, T::dataInto(o), T::failureInto(o));
       },
       "data:{\"id\":\"4\"}"},
      {"offer launch", "POST", "api", "/v2/api/commodity/o2o/launch", "", true, {}, offerBody, nullptr,
       [offerBody](std::string& o) {
         helper().shopPostOTOCommodityWithData(offerBody, T::dataInto(o), T::failureInto(o));
       },
       "data:null"},
      {"goods", "GET", "api", "/v2/api/commodity/online", "", true,
       {{"pageNumber", "2"}, {"imageHeight", "418"}, {"imageWidth", "344"}, {"pageSize", "10"}}, nullptr,
       {{"content", {{{"id", "31"}}}}},
       [](std::string& o) {
         // Height comes before width in the arguments; the unequal values 418 and 344 would reveal
         // a swap, which 180 x 180 above cannot.
         helper().userGetOnlineCommodityWithPageNumber(2, 418, 344, T::goodsInto(o), T::failureInto(o));
       },
       "goods:31"},
      {"goods detail", "GET", "api", "/v2/api/commodity/online/31", "", true,
       {{"imageHeight", "750"}, {"imageWidth", "750"}}, nullptr, {{"id", "31"}},
       [](std::string& o) {
         helper().userGetOnlineCommodityDetailWithId("31", 750, 750, T::dataInto(o), T::failureInto(o));
       },
       "data:{\"id\":\"31\"}"},
      {"goods launch", "POST", "api", "/v2/api/commodity/online/launch", "", true, {}, goodsBody, nullptr,
       [goodsBody](std::string& o) {
         helper().shopPostOnlineCommodityWithData(goodsBody, T::dataInto(o), T::failureInto(o));
       },
       "data:null"},
      {"a shop's goods", "GET", "api", "/v2/api/commodity/online", "", true,
       {{"shopId", "7"}, {"pageNumber", "1"}, {"imageHeight", "418"}, {"imageWidth", "344"}, {"pageSize", "10"}},
       nullptr, {{"content", Json::array()}},
       [](std::string& o) {
         // This uses the same path as the general goods list, so only the "shopId" parameter
         // limits it to one shop. An empty list is a success and gives "goods:".
         helper().shopGetOnlineCommodityWithShopId("7", 1, 418, 344, T::goodsInto(o), T::failureInto(o));
       },
       "goods:"},
      {"follow", "PUT", "shop", "/v2/api/shops/favorited/7", "", true, {}, nullptr, nullptr,
       [](std::string& o) { helper().putStoreFavoriteWithID("7", T::dataInto(o), T::failureInto(o)); },
       "data:null"},
      {"unfollow", "DELETE", "shop", "/v2/api/shops/favorited/7", "", true, {}, nullptr, nullptr,
       [](std::string& o) { helper().deleteStoreFavoriteWithID("7", T::dataInto(o), T::failureInto(o)); },
       "data:null"},
      {"followed shops", "GET", "shop", "/v2/api/shops/favorited", "", true,
       {{"pageNumber", "1"}, {"pageSize", "10"}}, nullptr, {{"content", {{{"id", "7"}, {"name", "老街面馆"}}}}},
       [](std::string& o) { helper().getStoreFavoriteWithPageNumber(1, T::shopsInto(o), T::failureInto(o)); },
       "shops:7"},
      {"shop info", "GET", "api", "/v2/api/shops/7", "", true, {}, nullptr, {{"id", "7"}},
       [](std::string& o) { helper().getStoreInfoForCommonUserWithId("7", T::dataInto(o), T::failureInto(o)); },
       "data:{\"id\":\"7\"}"},
  };
  // clang-format on

  for (const Contract& c : contracts) {
    SCOPED_TRACE(c.name);
    // For the ad detail this gives "/_ad/v2/api/advertising/12".
    const std::string areaPath = std::string("/_") + c.area + c.path;
    // Some contracts share a method and path, so the routes of the previous one must go before its
    // reply could answer this call. The log is emptied for the count of exactly one request below.
    service().clearRoutes();
    service().clearLog();
    service().route(c.method, areaPath, Reply::json(ok(c.data)));

    // This has to run before the log is read: once a block has run, the request has been recorded.
    EXPECT_EQ(outcomeOf(c.call), c.outcome);

    auto requests = service().requests();
    // ASSERT, because the next line takes the first element.
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& r = requests[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, areaPath);

    std::string url = baseURL() + areaPath;
    // The signing source starts as the bare address and stays so for calls without parameters or
    // body, such as "follow". The branches below extend it in the same way as the request.
    std::string source = url;
    // A query that belongs to the path is signed exactly as written, for example
    // "...interested?advertisingId=7&interest=3", with no sorting.
    if (!c.ownQuery.empty()) {
      EXPECT_EQ(r.rawQuery, c.ownQuery);
      url += "?" + c.ownQuery;
      source = url;
    } else {
      // Sorted copies are compared because the order on the wire is not part of the contract.
      Pairs sent = r.query, expected = c.query;
      std::sort(sent.begin(), sent.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(sent, expected);
      // The signature is over the sorted pairs whatever order was sent: the ad detail signs its
      // address followed by "?imageHeight=414&imageWidth=718". Without parameters no "?" is added.
      if (!c.query.empty()) source = url + "?" + sortedPairs(c.query);
    }
    if (c.jsonBody.is_null()) {
      EXPECT_TRUE(r.body.empty()) << r.body;
    } else {
      // Compared as parsed JSON, so neither key order nor spacing matters. A body that cannot be
      // parsed gives no value and so differs from the expected one.
      EXPECT_EQ(r.jsonBody(), std::optional<Json>(c.jsonBody));
      // A search with rfind from position 0 only tests the beginning, so a charset after the type
      // is accepted.
      EXPECT_EQ(r.header("Content-Type").value_or("").rfind("application/json", 0), 0u);
      // The signature covers the body as it was sent, joined to the address with "?". Writing the
      // expected JSON out again could order or space it differently and would give another digest.
      source = url + "?" + r.body;
    }
    EXPECT_TRUE(r.header("platform").has_value()) << "common headers missing";
    if (c.isSigned) {
      expectSignedOver(r, source);
    } else {
      // Both headers are checked, since a call that needs no login must not be half signed either.
      EXPECT_FALSE(r.header("ak").has_value());
      EXPECT_FALSE(r.header("signature").has_value());
    }
  }
}

// ---- escaped URLs ------------------------------------------------------------------------------

TEST_F(ConsumerCallsTest, ViewedLikedAndRealNameCallsSignTheEscapedUrl) {
  // Base addresses with a text that escaping changes show which URL went into the signature.
  auto set = std::make_shared<RKUrlModel>(*RKHTTPClient::shareInstance().urlModel());
  // Changes a copy, so the set the client holds is not altered in place and the other areas keep
  // their prefixes.
  set->setAd(baseURL() + "/广告");
  set->setUser(baseURL() + "/用户");
  RKHTTPClient::shareInstance().setUrlModel(set);
  // The UTF-8 bytes of the text in percent form, three bytes for each character. A signature over
  // the plain address would have a different digest and fail the check.
  const std::string adEscaped = baseURL() + "/%E5%B9%BF%E5%91%8A";
  const std::string userEscaped = baseURL() + "/%E7%94%A8%E6%88%B7";

  struct Case {
    const char* name;
    std::string signedUrl;  // before any parameters
    // Written with the keys already in sorted order, as the signature needs them; empty for a call
    // without parameters.
    std::string parameters;
    std::function<void(std::string&)> call;
  };
  const Case cases[] = {
      {"viewed", adEscaped + "/v2/api/advertising/viewed", "imageHeight=1&imageWidth=2&pageNumber=1&pageSize=10",
       [](std::string& o) { helper().getViewedAdWithimageHeight(1, 2, 1, T::adsInto(o), T::failureInto(o)); }},
      {"clear viewed", adEscaped + "/v2/api/advertising/viewed", "",
       [](std::string& o) { helper().deleteViewedAdWithsucessedBlock(T::dataInto(o), T::failureInto(o)); }},
      {"liked", adEscaped + "/v2/api/advertising/favorited", "imageHeight=1&imageWidth=2&pageNumber=1&pageSize=10",
       [](std::string& o) { helper().getFavoritedAdWithimageHeight(1, 2, 1, T::adsInto(o), T::failureInto(o)); }},
      {"real-name state", userEscaped + "/v2/api/user/getRealAuthentication", "",
       [](std::string& o) { helper().getRealAuthenticationSucessedBlock(T::dataInto(o), T::failureInto(o)); }},
      // The feed hands its URL over as formed.
      {"feed", baseURL() + "/广告/v2/api/advertising/",
       "category=&districtCity=1&imageHeight=1&imageWidth=2&industry=&orderByDistance=1&pageNumber=1&pageSize=10&"
       "personalizedMatching=0",
       [](std::string& o) {
         // The counterpart to the cases above: its address goes into the signature unescaped, so
         // the expected source keeps the original characters.
         helper().getAdWithDistrictCity(1, std::nullopt, std::nullopt, 1, 2, true, false, 1, T::adsInto(o),
                                        T::failureInto(o));
       }},
  };
  // One route answers every method and path, because only the recorded request matters here and
  // the replies are not compared.
  service().route("*", "/*", Reply::json(ok(Json::object())));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes sure that the last request read below belongs to this case and not to the one before.
    service().clearLog();
    // The outcome is not compared; the call is run this way only to wait until the request has
    // gone out and been answered.
    outcomeOf(c.call);
    auto r = service().lastRequest();
    ASSERT_TRUE(r);
    expectSignedOver(*r, c.parameters.empty() ? c.signedUrl : c.signedUrl + "?" + c.parameters);
  }

  service().clearLog();
  // This call stands outside the table because its signing source ends with the request body,
  // which is known only once the request has been recorded.
  outcomeOf([](std::string& o) { helper().checkIdentifier("1", "张三", T::dataInto(o), T::failureInto(o)); });
  auto r = service().lastRequest();
  ASSERT_TRUE(r);
  expectSignedOver(*r, userEscaped + "/v2/api/user/realAuthentication?" + r->body);
}

// ---- replies that do not map -------------------------------------------------------------------

TEST_F(ConsumerCallsTest, DataThatIsNoPageOrRecordReachesTheFailureBlockWithoutText) {
  struct Call {
    const char* name;
    std::string path;  // area and path the reply is scripted on
    std::function<void(std::string&)> call;
    // An object without its list is not an error. Most calls then deliver an empty list, while the
    // page call delivers a page that has neither ids nor a total.
    const char* withoutList;  // what a "data" without the list gives
  };
  const Call calls[] = {
      {"feed", "/_ad/v2/api/advertising/",
       [](std::string& o) {
         helper().getAdWithDistrictCity(1, std::nullopt, std::nullopt, 1, 1, true, false, 1, T::adsInto(o),
                                        T::failureInto(o));
       },
       "ads:"},
      {"a shop's ads", "/_shop/v2/api/advertising/selected_shop",
       [](std::string& o) { helper().getSelectShopAdWithShopId("7", 1, 1, 1, T::pageInto(o), T::failureInto(o)); },
       "page: total -"},
      {"viewed ads", "/_ad/v2/api/advertising/viewed",
       [](std::string& o) { helper().getViewedAdWithimageHeight(1, 1, 1, T::adsInto(o), T::failureInto(o)); }, "ads:"},
      {"liked ads", "/_ad/v2/api/advertising/favorited",
       [](std::string& o) { helper().getFavoritedAdWithimageHeight(1, 1, 1, T::adsInto(o), T::failureInto(o)); },
       "ads:"},
      {"offers", "/_api/v2/api/commodity/o2o",
       [](std::string& o) { helper().userGetOTOCommodityWithPageNumber(1, 1, 1, T::offersInto(o), T::failureInto(o)); },
       "offers:"},
      {"goods", "/_api/v2/api/commodity/online",
       [](std::string& o) {
         helper().userGetOnlineCommodityWithPageNumber(1, 1, 1, T::goodsInto(o), T::failureInto(o));
       },
       "goods:"},
      {"a shop's goods", "/_api/v2/api/commodity/online",
       [](std::string& o) {
         helper().shopGetOnlineCommodityWithShopId("7", 1, 1, 1, T::goodsInto(o), T::failureInto(o));
       },
       "goods:"},
      {"followed shops", "/_shop/v2/api/shops/favorited",
       [](std::string& o) { helper().getStoreFavoriteWithPageNumber(1, T::shopsInto(o), T::failureInto(o)); },
       "shops:"},
  };
  struct Data {
    const char* name;
    Json data;
  };
  // Each entry is a successful reply whose "data" has the wrong shape. In the last one a good
  // element comes before the bad one, and the whole list must still be refused rather than
  // shortened.
  const Data unreadable[] = {
      {"null", nullptr},
      {"a text", "busy"},
      {"an array", Json::array({Json::object()})},
      {"a list that is no list", {{"content", "none"}}},
      {"a list with an element that is no object", {{"content", {Json::object(), 5}}}},
  };
  for (const Call& c : calls) {
    for (const Data& d : unreadable) {
      SCOPED_TRACE(std::string(c.name) + ", data " + d.name);
      // The same path is scripted again for each kind of data, so the checks rely on the newest
      // reply being the one served.
      service().route("GET", c.path, Reply::json(ok(d.data)));
      // Lines from an earlier reply would satisfy the search below, so the list is emptied before
      // each call.
      logLines_.clear();
      // The dash means that the failure block ran without a message: the service reported success,
      // so there is no error text to pass on.
      EXPECT_EQ(outcomeOf(c.call), "failure:-");
      // Other lines may be logged during the call as well, so it is enough that one of them names
      // the unreadable reply.
      EXPECT_TRUE(std::any_of(logLines_.begin(), logLines_.end(), [](const std::string& line) {
        return line.find("reply without a readable") != std::string::npos;
      })) << "the unreadable reply left no trace in the log";
    }
    // The traces inside the loop ended with their scope, so this part needs a label of its own.
    SCOPED_TRACE(std::string(c.name) + ", no list");
    service().route("GET", c.path, Reply::json(ok(Json::object())));
    EXPECT_EQ(outcomeOf(c.call), c.withoutList);
  }
}

TEST_F(ConsumerCallsTest, BannersAndAdDetailThatDoNotMapReachTheFailureBlock) {
  struct Case {
    const char* name;
    const char* path;
    Json data;
    std::function<void(std::string&)> call;
    std::string outcome;
  };
  auto banners = [](std::string& o) { helper().getBannersWithDistrictId("1", T::bannersInto(o), T::failureInto(o)); };
  auto detail = [](std::string& o) { helper().getAdDetailWithAdId("12", 1, 1, T::adInto(o), T::failureInto(o)); };
  // Works on a copy with one required field removed; the constant itself is also used by the
  // contracts above.
  Json withoutDistanceText = kFullAd;
  withoutDistanceText.erase("distanceText");
  // What counts is that a field is present, not its value: zeros and an empty "distanceText" still
  // make a record, while a missing "distanceText" does not. The record without an id then reads
  // "ad:-".
  const Case cases[] = {
      {"banners, data null", "/_api/v2/api/banner/items/mobile", nullptr, banners, "failure:-"},
      {"banners, unreadable list", "/_api/v2/api/banner/items/mobile", {{"bannerItems", {"x"}}}, banners, "failure:-"},
      {"banners, no list", "/_api/v2/api/banner/items/mobile", Json::object(), banners, "banners:0"},
      {"ad, data null", "/_ad/v2/api/advertising/12", nullptr, detail, "failure:-"},
      {"ad without a required count", "/_ad/v2/api/advertising/12", withoutDistanceText, detail, "failure:-"},
      {"ad with the counts only",
       "/_ad/v2/api/advertising/12",
       {{"favoritedNum", 0}, {"visitedNum", 0}, {"distance", 0}, {"distanceText", ""}},
       detail,
       "ad:-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service().route("GET", c.path, Reply::json(ok(c.data)));
    EXPECT_EQ(outcomeOf(c.call), c.outcome);
  }
}

TEST_F(ConsumerCallsTest, ServiceFailuresPassUnchangedAndAbsentBlocksAreSkipped) {
  // With a status of 0 the service's own message has to come through word for word, unlike the
  // unreadable replies above, which give none.
  service().route("GET", "/_ad/v2/api/advertising/", Reply::json({{"status", 0}, {"message", "区域暂无广告"}}));
  EXPECT_EQ(outcomeOf([](std::string& o) {
              helper().getAdWithDistrictCity(1, std::nullopt, std::nullopt, 1, 1, true, false, 1, T::adsInto(o),
                                             T::failureInto(o));
            }),
            "failure:区域暂无广告");

  // An unreadable page with no blocks at all ends quietly.
  service().route("GET", "/_shop/v2/api/shops/favorited", Reply::json(ok("busy")));
  // Both blocks are empty, and the text "busy" leads to the failure path, where the helper must
  // test the block before calling it.
  helper().getStoreFavoriteWithPageNumber(1, {}, {});
  // With no block there is no outcome to wait for. The test waits for the request to arrive and
  // then for the client to have nothing pending, so the reply is dealt with while the test is
  // still running.
  ASSERT_TRUE(waitForRequests("GET", "/_shop/v2/api/shops/favorited"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return RKHTTPClient::shareInstance().pendingRequestCount() == 0; }));
}

// ---- demo data ---------------------------------------------------------------------------------

TEST_F(ConsumerCallsTest, TheDemoServiceAnswersTheseCallsWithReadableReplies) {
  // A second service beside the one of the fixture, with its own port and its own data.
  devservice::LocalService demo;
  demo.recordRequests();
  std::string error;
  ASSERT_TRUE(demo.startDemo(&error)) << error;
  // The user's own lists answer the seeded user's signed calls.
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  // Replaces the login made by SetUp(), whose token the demo data does not go by. The token is
  // obtained through the demo's port, so this has to come after startDemo().
  defaults.setObject("USERDEFAULTS_USER_TOKEN_KEY", demotest::seededToken(demo.port()));
  defaults.setObject("USERDEFAULTS_USER_PHONE_NUM_KEY", demotest::kSeededPhone);
  auto set = std::make_shared<RKUrlModel>();
  // Gives the four areas used by these calls the same base address by going through the setters.
  // The demo is addressed without the area prefixes that the scripted tests use.
  for (auto setter : {&RKUrlModel::setApi, &RKUrlModel::setAd, &RKUrlModel::setShop, &RKUrlModel::setUser}) {
    ((*set).*setter)(demo.baseURL());
  }
  // From here on the shared client talks to the demo; SetUp() points it back at the scripted
  // service for the next test.
  RKHTTPClient::shareInstance().setUrlModel(set);

  std::string feed = outcomeOf([](std::string& o) {
    helper().getAdWithDistrictCity(310100, std::nullopt, std::nullopt, 414, 718, true, false, 1, T::adsInto(o),
                                   T::failureInto(o));
  });
  // Checks the prefix first, so that a failure text is shown as it is and is not cut up for an id
  // below.
  ASSERT_EQ(feed.rfind("ads:", 0), 0u) << feed;
  // The prefix "ads:" alone is 4 characters long, so a longer text means that at least one ad came
  // back.
  ASSERT_GT(feed.size(), 4u) << "the demo feed is empty";
  // Cuts the first id out of the text: in "ads:12,15" the comma is at 6, so 6 - 4 = 2 characters
  // from position 4 give "12". With a single ad no comma is found, the count becomes very large,
  // and substr takes the rest.
  const std::string firstAd = feed.substr(4, feed.find(',') - 4);
  EXPECT_EQ(outcomeOf([&](std::string& o) {
              // Takes the id from the feed instead of a fixed one, so the check holds whatever ads
              // the demo contains, and shows that feed and detail agree.
              helper().getAdDetailWithAdId(firstAd, 414, 718, T::adInto(o), T::failureInto(o));
            }),
            "ad:" + firstAd);

  // Calls of different list types fit into one table because each already turns its result into
  // text.
  const std::vector<std::function<void(std::string&)>> lists = {
      [](std::string& o) { helper().getBannersWithDistrictId("310100", T::bannersInto(o), T::failureInto(o)); },
      [](std::string& o) { helper().getSelectShopAdWithShopId("7", 414, 718, 1, T::pageInto(o), T::failureInto(o)); },
      [](std::string& o) { helper().getViewedAdWithimageHeight(414, 718, 1, T::adsInto(o), T::failureInto(o)); },
      [](std::string& o) { helper().getFavoritedAdWithimageHeight(414, 718, 1, T::adsInto(o), T::failureInto(o)); },
      [](std::string& o) {
        helper().userGetOTOCommodityWithPageNumber(1, 180, 180, T::offersInto(o), T::failureInto(o));
      },
      [](std::string& o) {
        helper().userGetOnlineCommodityWithPageNumber(1, 418, 344, T::goodsInto(o), T::failureInto(o));
      },
      [](std::string& o) { helper().getStoreFavoriteWithPageNumber(1, T::shopsInto(o), T::failureInto(o)); },
  };
  for (const auto& call : lists) {
    std::string outcome = outcomeOf(call);
    // The contents are left open and only a failure is ruled out, so the demo data can change
    // without breaking this check.
    EXPECT_EQ(outcome.find("failure"), std::string::npos) << outcome;
    // A text that ends with its prefix, such as "goods:", has no ids after it.
    EXPECT_NE(outcome.back(), ':') << "empty demo list: " << outcome;
  }
  demo.stop();
}

}  // namespace
