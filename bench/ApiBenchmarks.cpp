// Building the signed header set of a feed request, mapping a page of ten ads, and finding a city's
// district id in the district list the demo serves (as the home does for each feed request).
#include "api/RKHTTPClient.h"
#include "api/Utils.h"
#include "model/browse/RKAdListModelWrapper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// A feed request as the home screen sends it: signed, query parameters, a stored login.
const std::string kFeedURL = "https://ad.orvalo.com.cn/v2/api/advertising/";

// Each inner pair starts with a string, so the braces build a JSON object, not an array of arrays.
Json feedParameters() {
  return {{"districtCity", 330100}, {"category", ""}, {"industry", ""}, {"imageHeight", 360},
          {"imageWidth", 750},      {"orderByDistance", true}, {"personalizedMatching", false},
          {"pageNumber", 1},        {"pageSize", 10}};
}

// The static's initialiser runs once per process, so repeated benchmark calls and the second
// benchmark that needs a login reuse the same setup.
void storeLogin() {
  static bool done = [] {
    auto directory = std::filesystem::temp_directory_path() / "orvalo-bench";
    std::filesystem::create_directories(directory);
    // Set before the defaults are first used here, so that the login is stored in the temporary
    // folder and not among a user's own data.
    foundation::UserDefaults::setDataDirectory(directory);
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject("USERDEFAULTS_USER_TOKEN_KEY", "3f2a9c1e7b6d4a5f8e0c2b1a9d8e7f6a");
    defaults.setObject("USERDEFAULTS_USER_PHONE_NUM_KEY", "13800138000");
    // A fixed position keeps the location headers the same in every run; an empty provider would
    // give (0, 0).
    Utils::setCoordinateProvider([] { return sdk::Coordinate{30.274085, 120.155070}; });
    return true;
  }();
  (void)done;
}

// Builds the reply as text, so that callers choose whether parsing is timed. For i = 0 the ad has
// id 1000, type 1, distance 120.5 and "120m"; for i = 9, id 1009, type 1, distance 1205 and
// "1200m".
std::string tenAdReply() {
  Json content = Json::array();
  for (int i = 0; i < 10; ++i) {
    content.push_back({{"id", 1000 + i},
                       {"title", "新店开业 全场八折 第" + std::to_string(i + 1) + "期"},
                       {"descp", "凭此广告到店消费可享受八折优惠，周末不休，欢迎光临。"},
                       {"image", "https://img.orvalo.com.cn/ad/" + std::to_string(1000 + i) + ".jpg?w=750&h=360"},
                       {"type", i % 3 == 0 ? 1 : 0},
                       {"shopName", "杭州西湖店"},
                       {"distance", 120.5 * (i + 1)},
                       {"distanceText", std::to_string(120 * (i + 1)) + "m"},
                       {"visitedNum", 5321 + i},
                       {"favoritedNum", 87 + i},
                       {"interested", "0"},
                       {"parentIndustryId", "10"},
                       {"industryId", "1003"},
                       {"expired", "0"},
                       {"questionTitle", "本店的营业时间是？"}});
  }
  Json envelope = {{"status", 1}, {"message", ""}, {"code", ""}, {"data", {{"content", content}, {"total", "57"}}}};
  return envelope.dump();
}

void SignedFeedHeaders(benchmark::State& state) {
  storeLogin();
  const Json parameters = feedParameters();
  for (auto _ : state) {
    // The signing source is built inside the loop, so its cost counts too. Each pass takes a fresh
    // timestamp, so the signature is computed anew.
    Json headers = Utils::getAuthCommonParamsDicWith(RKHTTPClient::signingSource(kFeedURL, parameters, false));
    benchmark::DoNotOptimize(headers);
  }
}
BENCHMARK(SignedFeedHeaders);

void MapTenAdPage(benchmark::State& state) {
  // Parsed once before the loop: only the mapping is timed. `data` refers into `reply`, which must
  // stay alive throughout.
  const Json reply = Json::parse(tenAdReply());
  const Json& data = reply["data"];
  for (auto _ : state) {
    auto page = foundation::Record::fromJson<RKAdListModelWrapper>(data);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(MapTenAdPage);

// Times parsing and mapping together; set against MapTenAdPage, it shows what the parsing adds.
void ParseAndMapTenAdReply(benchmark::State& state) {
  const std::string text = tenAdReply();
  for (auto _ : state) {
    auto reply = foundation::parseJson(text);
    auto page = foundation::Record::fromJson<RKAdListModelWrapper>((*reply)["data"]);
    benchmark::DoNotOptimize(page);
  }
  // Total bytes over all passes, from which the library reports throughput. size() counts UTF-8
  // bytes, so a Chinese character counts as three.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(ParseAndMapTenAdReply);

void DistrictIdOfACity(benchmark::State& state) {
  storeLogin();
  const auto text = foundation::Bundle::dataForResource("demo/districts.json");
  const auto document = foundation::parseJson(text.value_or(""));
  if (!document) {
    state.SkipWithError("no district list among the demo files");
    // Leaves before the timed loop and before anything is stored, so there is nothing to remove.
    return;
  }
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  // Stores only the list inside the recorded reply's body, without its envelope, before timing
  // starts.
  defaults.setObject("USERDEFAULTS_BASICDATA_DISTRICT",
                     (*document)["GET /v2/api/resources/district"]["body"]["data"]);
  for (auto _ : state) {
    // This city is no municipality, so the lookup goes through the children of every province; as
    // the last match wins, an early match does not shorten it.
    auto id = Utils::getCityIDWithCityName("石家庄市");
    benchmark::DoNotOptimize(id);
  }
  // The defaults outlive this function, so the list is taken out again and only the login remains
  // for later benchmarks.
  defaults.removeObjectForKey("USERDEFAULTS_BASICDATA_DISTRICT");
}
BENCHMARK(DistrictIdOfACity);

}  // namespace
