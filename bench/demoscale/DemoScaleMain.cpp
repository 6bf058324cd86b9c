// How the demo service's cost follows the number of its users: worlds of N users (each with three
// orders at 老街面馆, one paid bill and one purchase) are made once over the service's HTTP API
// and kept. They are then measured in rounds, each round visiting every world in turn (which world
// comes first turns from round to round), so that a change of the machine's load falls on every
// size alike: the service is started a few times on the world (the time to its first answer), the
// screens' calls are asked several times as the seeded merchant of 老街面馆 (each list at its first
// and at its last page) and their medians taken, and its resident memory is read after them.
// Prints one column per N, each figure the median of its rounds, and the ratio of the largest N to
// the smallest, taken round by round and its median shown; the goal is 2x or less for every
// figure, and for every list a last page that costs within 2x of its first. With a second service
// program (--vs, its worlds in a cache of its own), every round visits every world on both, each
// world on one just after it on the other, and a table of their ratios follows theirs. Each round
// on a world ends with many phones at once (DemoScaleMixed: 24 phones browsing, reading mostly and
// changing some): the requests answered a second and the memory after them.
#include "api/Utils.h"
#include "bench/demoscale/DemoScaleClient.h"
#include "bench/demoscale/DemoScaleMixed.h"
#include "bench/demoscale/DemoScaleService.h"
#include "bench/demoscale/DemoScaleWorld.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  std::vector<int> counts;
  fs::path service;
  fs::path cache;
  fs::path vsService;  // a second service measured in the same rounds, if any
  fs::path vsCache;
  int rounds = 5;   // rounds, each visiting every world
  int calls = 10;   // calls of each kind a round asks, after its warm-up
  int starts = 2;   // starts a round times
  int mixed = 40;   // calls each phone asks while many phones ask at once
  int threads = 16;
  bool rebuild = false;
};

// The goods item's stock: below the release screen's limit of 1,000,000, enough for any world.
constexpr int kGoodsStock = 999999;
// Calls of each kind a round asks before those measured: the service's first answers fill its caches.
constexpr int kWarmCalls = 3;

// The lists measured at their first and their last page.
constexpr const char* kConsumptionList = "consumption list";
constexpr const char* kGoodsOrderList = "goods-order list";
constexpr const char* kFeedList = "feed";
constexpr const char* kLists[] = {kConsumptionList, kGoodsOrderList, kFeedList};

// The calls measured, each as its screen sends it, the merchant's log-in signing the rest but for
// those asked as the last user the world made (whose place is the board's last). A list's call is
// asked at its first page and, as a call of its own, at the last page its world has.
struct Call {
  std::string name;
  std::function<DemoScaleClient::Reply(DemoScaleClient&, long long page)> send;
  bool asLastUser = false;
  const char* list = nullptr;  // the list it pages, if any
  bool lastPage = false;
};

// A page of a list as its screen asks for it.
DemoScaleClient::Reply listPage(DemoScaleClient& c, const std::string& list, long long page) {
  const std::string shop = DemoScaleWorld::kShopId;
  if (list == kConsumptionList) {
    // The shop's 消费 list (its pictures 90 x 68 points).
    return c.rk("GET", "/v2/api/userTradeOrderForShop/selectShopTradeDetails",
                {{"id", shop}, {"status", "1"}, {"pageNumber", page}, {"pageSize", 10}, {"imageHeight", 136},
                 {"imageWidth", 180}},
                true);
  }
  if (list == kGoodsOrderList) {
    return c.rk("GET", "/v2/api/shopProductTradeOrder/" + shop, {{"pageNumber", page}, {"pageSize", 10}}, true);
  }
  // The home feed in the demo phone's city.
  return c.rk("GET", "/v2/api/advertising/",
              {{"districtCity", 310000}, {"category", ""}, {"industry", ""}, {"imageHeight", 414}, {"imageWidth", 718},
               {"orderByDistance", true}, {"personalizedMatching", false}, {"pageNumber", page}, {"pageSize", 10}},
              true);
}

std::vector<Call> screenCalls() {
  std::vector<Call> calls;
  // The log-in screen.
  calls.push_back({"log-in", [](DemoScaleClient& c, long long) {
                     return DemoScaleWorld::logIn(c, DemoScaleWorld::kMerchantPhone, DemoScaleWorld::kMerchantPassword);
                   }});
  auto pages = [&calls](const char* list) {
    for (bool last : {false, true}) {
      calls.push_back({std::string(list) + (last ? ", last page" : ", first page"),
                       [list](DemoScaleClient& c, long long page) { return listPage(c, list, page); }, false, list, last});
    }
  };
  pages(kConsumptionList);
  pages(kGoodsOrderList);
  // The store home's record of the shop.
  calls.push_back({"store record", [](DemoScaleClient& c, long long) {
                     return c.uj("GET", std::string("/api/shop/detail/") + DemoScaleWorld::kShopId, Json::object(), true);
                   }});
  pages(kFeedList);
  // The mine tab's counts.
  calls.push_back({"mine tab", [](DemoScaleClient& c, long long) { return c.rk("POST", "/v2/api/user/myself", nullptr, true); }});
  // The ranking page's request, signed for its user: the merchant near the top of the board, and
  // the last user, placed after every user who earned as much.
  calls.push_back({"ranking", [](DemoScaleClient& c, long long) { return c.rk("GET", "/app/ranking/ranklist", nullptr, true); }});
  calls.push_back({"ranking, last user",
                   [](DemoScaleClient& c, long long) { return c.rk("GET", "/app/ranking/ranklist", nullptr, true); }, true});
  return calls;
}

// A world made and looked at once: where it is kept, the last page of each list, and the store
// record's count of paid bills, as a check of the world.
struct World {
  int users = 0;
  fs::path folder;
  std::map<std::string, long long> lastPages;
  std::string paidAtShop;
};

// What one round measured of one world.
struct RoundFigures {
  double startSeconds = 0;      // the median of the round's starts
  long residentKiB = 0;         // after the calls
  std::vector<double> medians;  // one per call, seconds
  double mixedPerSecond = 0;    // requests answered a second while many phones asked at once
  long mixedResidentKiB = 0;    // after them
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double secondsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

long long folderBytes(const fs::path& folder) {
  long long bytes = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec)) bytes += static_cast<long long>(it->file_size(ec));
  }
  return bytes;
}

std::string withThousands(long long value) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

// Whether the service finds the world kept in `folder`: its first and last users log in. A
// service that keeps its world otherwise than the one that made it may not read it at all.
bool worldIsThere(const Options& options, int users, const fs::path& folder, std::string* error) {
  DemoScaleService service;
  if (!service.start(options.service, folder, (options.cache / "service.log").string(), error)) return false;
  DemoScaleClient client(service.baseURL());
  for (int index : {0, users - 1}) {
    if (!DemoScaleWorld::logInAs(client, DemoScaleWorld::phoneOf(index), DemoScaleWorld::kUserPassword, error)) {
      return false;
    }
  }
  return true;
}

// The world of `users` users in the cache, made now unless an earlier run finished it and the
// service still finds it.
bool ensureWorld(const Options& options, int users, fs::path* folder, std::string* error) {
  *folder = options.cache / ("users-" + std::to_string(users));
  const fs::path done = *folder / "demo-scale.json";
  if (!options.rebuild && fs::exists(done)) {
    const auto kept = foundation::parseJson(readAll(done));
    if (worldIsThere(options, users, *folder, error)) {
      std::fprintf(stderr, "%s users: the world made before (in %.0f s) is used\n", withThousands(users).c_str(),
                   kept && kept->is_object() ? kept->value("buildSeconds", 0.0) : 0.0);
      return true;
    }
    std::fprintf(stderr, "%s users: the world kept in %s is not there for this service (%s); it is made again\n",
                 withThousands(users).c_str(), folder->c_str(), error->c_str());
    error->clear();
  }
  // A world left unfinished is made again from nothing.
  std::error_code ec;
  fs::remove_all(*folder, ec);
  fs::create_directories(*folder, ec);
  if (ec) {
    *error = "cannot make " + folder->string() + ": " + ec.message();
    return false;
  }
  std::fprintf(stderr, "%s users: making the world in %s\n", withThousands(users).c_str(), folder->c_str());
  const auto begin = std::chrono::steady_clock::now();
  DemoScaleService service;
  if (!service.start(options.service, *folder, (options.cache / "service.log").string(), error)) return false;
  DemoScaleClient merchant(service.baseURL());
  if (!DemoScaleWorld::logInAs(merchant, DemoScaleWorld::kMerchantPhone, DemoScaleWorld::kMerchantPassword, error)) {
    return false;
  }
  const std::string goods = DemoScaleWorld::publishGoods(merchant, kGoodsStock, error);
  if (goods.empty()) return false;
  if (!DemoScaleWorld::makeUsers(service.baseURL(), users, options.threads, goods, error)) return false;
  if (!service.stop()) {
    *error = "the service did not end cleanly after making the world (see " + (options.cache / "service.log").string() + ")";
    return false;
  }
  const double seconds = secondsSince(begin);
  std::ofstream(done) << Json{{"users", users}, {"goods", goods}, {"buildSeconds", seconds}}.dump() << "\n";
  std::fprintf(stderr, "%s users: made in %.0f s (%.2f MB on disk)\n", withThousands(users).c_str(), seconds,
               static_cast<double>(folderBytes(*folder)) / 1e6);
  return true;
}

// The last page of a list that still has rows: pages doubled, then halved.
long long findLastPage(DemoScaleClient& client, const std::string& list, std::string* error) {
  auto has = [&](long long page) -> std::optional<bool> {
    const auto reply = listPage(client, list, page);
    const Json data = reply.data();
    if (!reply.ok() || !data.is_object() || !data.value("content", Json()).is_array()) {
      *error = list + ", page " + std::to_string(page) + ": " + reply.describe();
      return std::nullopt;
    }
    return !data["content"].empty();
  };
  auto first = has(1);
  if (!first) return 0;
  if (!*first) return 1;
  long long low = 1, high = 2;  // low has rows
  while (true) {
    auto rows = has(high);
    if (!rows) return 0;
    if (!*rows) break;
    low = high;
    high *= 2;
  }
  while (high - low > 1) {
    const long long middle = low + (high - low) / 2;
    auto rows = has(middle);
    if (!rows) return 0;
    (*rows ? low : high) = middle;
  }
  return low;
}

// A first start on the world, not counted (whatever a service does once on a world it has not
// opened yet, say bringing its database up to date, is no part of a start), and what the rounds
// need to know of it.
bool lookAtWorld(const Options& options, World* world, std::string* error) {
  DemoScaleService service;
  if (!service.start(options.service, world->folder, (options.cache / "service.log").string(), error)) return false;
  DemoScaleClient merchant(service.baseURL());
  if (!DemoScaleWorld::logInAs(merchant, DemoScaleWorld::kMerchantPhone, DemoScaleWorld::kMerchantPassword, error)) {
    return false;
  }
  for (const char* list : kLists) {
    const long long last = findLastPage(merchant, list, error);
    if (last <= 0) return false;
    world->lastPages[list] = last;
  }
  const auto record = merchant.uj("GET", std::string("/api/shop/detail/") + DemoScaleWorld::kShopId, Json::object(), true);
  const Json shop = record.data().is_object() ? record.data().value("shop", Json::object()) : Json();
  if (shop.is_object() && shop.contains("orderCount")) {
    world->paidAtShop = foundation::stringValue(shop["orderCount"]).value_or("");
  }
  service.stop();
  return true;
}

// One round on one world: its starts, its calls and its memory after them.
bool measureRound(const Options& options, const World& world, RoundFigures* figures, std::string* error) {
  const std::string log = (options.cache / "service.log").string();
  std::vector<double> starts;
  DemoScaleService service;
  for (int i = 0; i < options.starts; ++i) {
    if (i > 0) service.stop();
    if (!service.start(options.service, world.folder, log, error)) return false;
    starts.push_back(service.startSeconds());
  }
  figures->startSeconds = median(starts);

  const std::vector<Call> calls = screenCalls();
  std::vector<std::vector<double>> times(calls.size());
  DemoScaleClient merchant(service.baseURL());
  DemoScaleClient last(service.baseURL());
  if (!DemoScaleWorld::logInAs(last, DemoScaleWorld::phoneOf(world.users - 1), DemoScaleWorld::kUserPassword, error)) {
    return false;
  }
  for (int round = 0; round < kWarmCalls + options.calls; ++round) {
    for (size_t i = 0; i < calls.size(); ++i) {
      const Call& call = calls[i];
      const long long page = call.lastPage ? world.lastPages.at(call.list) : 1;
      const auto reply = call.send(call.asLastUser ? last : merchant, page);
      if (!reply.ok()) {
        *error = call.name + " failed: " + reply.describe();
        return false;
      }
      if (i == 0) merchant.setLogin(DemoScaleWorld::kMerchantPhone, reply.data().value("token", std::string()));
      if (round >= kWarmCalls) times[i].push_back(reply.seconds);
    }
  }
  for (const auto& t : times) figures->medians.push_back(median(t));
  figures->residentKiB = service.residentKiB();
  // Many phones at once: a first pass fills what the service keeps for them, the second is timed.
  DemoScaleMixed::Figures mixed;
  for (int calls : {kWarmCalls, options.mixed}) {
    if (!DemoScaleMixed::run(service.baseURL(), world.users, DemoScaleMixed::kClients, calls, &mixed, error)) {
      *error = std::to_string(DemoScaleMixed::kClients) + " phones at once: " + *error;
      return false;
    }
  }
  figures->mixedPerSecond = mixed.requestsPerSecond();
  figures->mixedResidentKiB = service.residentKiB();
  service.stop();
  return true;
}

// One world's figure: the median of its rounds.
using Figure = std::function<double(const RoundFigures&)>;

double medianOfRounds(const std::vector<RoundFigures>& rounds, const Figure& value) {
  std::vector<double> values;
  for (const auto& round : rounds) values.push_back(value(round));
  return median(values);
}

// The ratio of two worlds' figures (or of two figures of a world), taken round by round: the median.
double medianRatio(const std::vector<RoundFigures>& over, const std::vector<RoundFigures>& under, const Figure& top,
                   const Figure& bottom) {
  std::vector<double> ratios;
  for (size_t r = 0; r < over.size() && r < under.size(); ++r) {
    const double below = bottom(under[r]);
    if (below > 0) ratios.push_back(top(over[r]) / below);
  }
  return median(ratios);
}

// The figures of a table's rows: their label, how a round holds them, how they are printed, and
// whether more is better (a rate) rather than less (a time, memory).
struct Row {
  std::string label;
  Figure value;
  const char* format;
  bool more = false;
};

std::vector<Row> figureRows() {
  std::vector<Row> rows;
  rows.push_back({"start (ms)", [](const RoundFigures& f) { return f.startSeconds * 1000; }, " %14.1f"});
  rows.push_back({"resident memory (MiB)", [](const RoundFigures& f) { return f.residentKiB / 1024.0; }, " %14.1f"});
  const std::vector<Call> calls = screenCalls();
  for (size_t i = 0; i < calls.size(); ++i) {
    rows.push_back({calls[i].name + " (ms)", [i](const RoundFigures& f) { return f.medians[i] * 1000; }, " %14.3f"});
  }
  const std::string phones = std::to_string(DemoScaleMixed::kClients) + " phones at once";
  rows.push_back({phones + " (requests/s)", [](const RoundFigures& f) { return f.mixedPerSecond; }, " %14.1f", true});
  rows.push_back({phones + ", memory after (MiB)", [](const RoundFigures& f) { return f.mixedResidentKiB / 1024.0; }, " %14.1f"});
  return rows;
}

// The index among `calls` of a list's call at its first or its last page.
size_t pageCall(const std::vector<Call>& calls, const char* list, bool lastPage) {
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].list == list && calls[i].lastPage == lastPage) return i;
  }
  return 0;
}

// One world's ratio of two of its calls, taken round by round: the median.
double callRatio(const std::vector<RoundFigures>& rounds, size_t top, size_t bottom) {
  return medianRatio(rounds, rounds, [top](const RoundFigures& f) { return f.medians[top]; },
                     [bottom](const RoundFigures& f) { return f.medians[bottom]; });
}

void printTable(const Options& options, const std::vector<World>& worlds, const std::vector<std::vector<RoundFigures>>& rounds) {
  const std::vector<Call> calls = screenCalls();
  std::printf("%s: %zu rounds over the worlds in turn; in each, %d starts and %d calls of each kind, "
              "their medians, memory after them, then %d phones at once asking %d calls each\n",
              options.service.c_str(), rounds.front().size(), options.starts, options.calls, DemoScaleMixed::kClients,
              options.mixed);
  std::printf("each figure the median of its rounds; a ratio the median of the rounds' own ratios\n");
  std::printf("\n%-32s", "");
  for (const auto& w : worlds) std::printf(" %14s", (withThousands(w.users) + " users").c_str());
  const bool ratio = worlds.size() > 1;
  if (ratio) std::printf(" %12s", (withThousands(worlds.back().users) + "/" + withThousands(worlds.front().users)).c_str());
  std::printf("\n");
  bool within = true;
  for (const Row& row : figureRows()) {
    std::printf("%-32s", row.label.c_str());
    for (const auto& r : rounds) std::printf(row.format, medianOfRounds(r, row.value));
    if (ratio) {
      const double x = medianRatio(rounds.back(), rounds.front(), row.value, row.value);
      // A rate within 2x is at least half of its figure.
      const bool fits = row.more ? x >= 0.5 : x <= 2.0;
      within = within && fits;
      std::printf(" %11.2fx%s", x, fits ? "" : "  over 2x");
    }
    std::printf("\n");
  }
  for (const char* list : kLists) {
    std::printf("%-32s", (std::string(list) + ", last page").c_str());
    for (const auto& w : worlds) std::printf(" %14s", withThousands(w.lastPages.at(list)).c_str());
    std::printf("\n");
  }
  std::printf("%-32s", "paid bills at the shop");
  for (const auto& w : worlds) std::printf(" %14s", w.paidAtShop.empty() ? "?" : w.paidAtShop.c_str());
  std::printf("\n");

  // Each list's last page against its first, in each world.
  std::printf("\n%-32s", "last page / first page");
  for (const auto& w : worlds) std::printf(" %14s", (withThousands(w.users) + " users").c_str());
  std::printf("\n");
  bool pagesWithin = true;
  for (const char* list : kLists) {
    const size_t first = pageCall(calls, list, false), last = pageCall(calls, list, true);
    std::printf("%-32s", list);
    std::string over;
    for (size_t w = 0; w < worlds.size(); ++w) {
      const double x = callRatio(rounds[w], last, first);
      pagesWithin = pagesWithin && x <= 2.0;
      if (x > 2.0) over = "  over 2x";
      std::printf(" %13.2fx", x);
    }
    std::printf("%s\n", over.c_str());
  }
  // The feed's first page against the consumption list's, a page of a shop's list of like length.
  const size_t feed = pageCall(calls, kFeedList, false), consumption = pageCall(calls, kConsumptionList, false);
  std::printf("%-32s", "feed / consumption list, page 1");
  bool feedWithin = true;
  for (size_t w = 0; w < worlds.size(); ++w) {
    const double x = callRatio(rounds[w], feed, consumption);
    feedWithin = feedWithin && x <= 1.5;
    std::printf(" %13.2fx", x);
  }
  std::printf("%s\n", feedWithin ? "" : "  over 1.5x");
  if (ratio) std::printf("\nevery figure within 2x: %s\n", within ? "yes" : "no");
  std::printf("every last page within 2x of its first: %s\n", pagesWithin ? "yes" : "no");
  std::printf("the feed's first page within 1.5x of the consumption list's: %s\n", feedWithin ? "yes" : "no");
}

// Each figure of the first service against the second's on the same world, round by round.
void printRatios(const std::vector<Options>& sides, const std::vector<World>& worlds,
                 const std::vector<std::vector<std::vector<RoundFigures>>>& rounds) {
  std::printf("\n%s / %s, the median of the rounds' own ratios (a time or memory better below 1x, a rate"
              " above)\n",
              sides[0].service.c_str(), sides[1].service.c_str());
  std::printf("\n%-32s", "");
  for (const auto& w : worlds) std::printf(" %14s", (withThousands(w.users) + " users").c_str());
  std::printf("\n");
  for (const Row& row : figureRows()) {
    std::printf("%-32s", row.label.c_str());
    for (size_t w = 0; w < worlds.size(); ++w) {
      std::printf(" %13.2fx", medianRatio(rounds[0][w], rounds[1][w], row.value, row.value));
    }
    std::printf("\n");
  }
}

int usage(const char* why) {
  if (why) std::fprintf(stderr, "orvalo_demo_scale: %s\n", why);
  std::fprintf(stderr,
               "usage: orvalo_demo_scale [--service PATH] [--cache DIR] [--vs PATH --vs-cache DIR] [--rounds R]\n"
               "                         [--calls C] [--starts S] [--mixed M] [--threads T] [--rebuild] [N ...]\n"
               "                         (default N: 10 5000 50000; M: the calls each of %d phones at once asks)\n",
               DemoScaleMixed::kClients);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec).parent_path();
  options.service = self.parent_path() / "app" / "orvalo_service";
  options.cache = self.parent_path() / "demo-scale";
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    auto number = [&](int* into) {
      const char* text = value();
      if (!text || std::atoi(text) <= 0) return false;
      *into = std::atoi(text);
      return true;
    };
    if (word == "--service") {
      const char* text = value();
      if (!text) return usage("--service needs a path");
      options.service = text;
    } else if (word == "--cache") {
      const char* text = value();
      if (!text) return usage("--cache needs a folder");
      options.cache = text;
    } else if (word == "--vs") {
      const char* text = value();
      if (!text) return usage("--vs needs a path");
      options.vsService = text;
    } else if (word == "--vs-cache") {
      const char* text = value();
      if (!text) return usage("--vs-cache needs a folder");
      options.vsCache = text;
    } else if (word == "--rounds") {
      if (!number(&options.rounds)) return usage("--rounds needs a number above 0");
    } else if (word == "--calls") {
      if (!number(&options.calls)) return usage("--calls needs a number above 0");
    } else if (word == "--starts") {
      if (!number(&options.starts)) return usage("--starts needs a number above 0");
    } else if (word == "--mixed") {
      if (!number(&options.mixed)) return usage("--mixed needs a number above 0");
    } else if (word == "--threads") {
      if (!number(&options.threads)) return usage("--threads needs a number above 0");
    } else if (word == "--rebuild") {
      options.rebuild = true;
    } else if (word == "--help" || word == "-h") {
      return usage(nullptr);
    } else {
      char* end = nullptr;
      const long n = std::strtol(word.c_str(), &end, 10);
      if (!end || *end || n <= 0 || n > 99999999) return usage(("not a number of users: " + word).c_str());
      options.counts.push_back(static_cast<int>(n));
    }
  }
  if (options.counts.empty()) options.counts = {10, 5000, 50000};
  std::sort(options.counts.begin(), options.counts.end());
  options.counts.erase(std::unique(options.counts.begin(), options.counts.end()), options.counts.end());
  if (options.vsService.empty() != options.vsCache.empty()) return usage("--vs and --vs-cache go together");
  // Each service keeps its own copy of the worlds: one may not read a world the other has opened.
  std::vector<Options> sides = {options};
  if (!options.vsService.empty()) {
    sides.push_back(options);
    sides.back().service = options.vsService;
    sides.back().cache = options.vsCache;
  }
  for (Options& side : sides) {
    if (::access(side.service.c_str(), X_OK) != 0) return usage(("no service program at " + side.service.string()).c_str());
    fs::create_directories(side.cache, ec);
    side.cache = fs::absolute(side.cache);
  }
  if (sides.size() > 1 && fs::equivalent(sides[0].cache, sides[1].cache, ec)) {
    return usage("--vs-cache needs a folder of its own");
  }

  // The headers of every call name the demo phone's place.
  Utils::setCoordinateProvider([] { return sdk::Coordinate{31.2324, 121.4747}; });

  // worlds[s][w]: world w as service s keeps it.
  std::vector<std::vector<World>> worlds(sides.size());
  for (size_t s = 0; s < sides.size(); ++s) {
    for (int users : options.counts) {
      std::string error;
      World world;
      world.users = users;
      if (!ensureWorld(sides[s], users, &world.folder, &error) || !lookAtWorld(sides[s], &world, &error)) {
        std::fprintf(stderr, "orvalo_demo_scale: %s, %s users: %s\n", sides[s].service.c_str(),
                     withThousands(users).c_str(), error.c_str());
        return 1;
      }
      worlds[s].push_back(world);
    }
  }
  // Both services should see the same world; a list that pages otherwise on one makes a ratio of unlike pages.
  for (size_t s = 1; s < sides.size(); ++s) {
    for (size_t w = 0; w < worlds[s].size(); ++w) {
      if (worlds[s][w].lastPages != worlds[0][w].lastPages) {
        std::fprintf(stderr, "orvalo_demo_scale: %s users: the lists' last pages differ between the services\n",
                     withThousands(worlds[s][w].users).c_str());
      }
    }
  }
  // Round by round, every (world, service) pair in turn, a different one first each round; a
  // world's services one after the other.
  const size_t count = options.counts.size();
  const size_t pairs = count * sides.size();
  std::vector<std::vector<std::vector<RoundFigures>>> rounds(sides.size(), std::vector<std::vector<RoundFigures>>(count));
  for (int round = 0; round < options.rounds; ++round) {
    for (size_t k = 0; k < pairs; ++k) {
      const size_t p = (static_cast<size_t>(round) + k) % pairs;
      const size_t w = p / sides.size(), s = p % sides.size();
      std::string error;
      RoundFigures figures;
      if (!measureRound(sides[s], worlds[s][w], &figures, &error)) {
        std::fprintf(stderr, "orvalo_demo_scale: %s, %s users: %s\n", sides[s].service.c_str(),
                     withThousands(worlds[s][w].users).c_str(), error.c_str());
        return 1;
      }
      rounds[s][w].push_back(figures);
    }
    std::fprintf(stderr, "round %d of %d measured\n", round + 1, options.rounds);
  }
  for (size_t s = 0; s < sides.size(); ++s) {
    if (s > 0) std::printf("\n\n");
    printTable(sides[s], worlds[s], rounds[s]);
  }
  if (sides.size() > 1) printRatios(sides, worlds[0], rounds);
  return 0;
}
