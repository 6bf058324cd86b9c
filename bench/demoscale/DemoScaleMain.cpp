// How the demo service's cost follows the number of its users: worlds of N users (each with three
// orders at 老街面馆, one paid bill and one purchase) are made once over the service's HTTP API
// and kept; then, for each N, the service is started a few times on its world (the time to its
// address line), the screens' calls are asked many times as the seeded merchant of 老街面馆 and
// their medians taken, and its resident memory read after them. Prints one column per N and the
// ratio of the largest N to the smallest; the goal is 2x or less for every figure.
#include "api/Utils.h"
#include "bench/demoscale/DemoScaleClient.h"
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
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  std::vector<int> counts;
  fs::path service;
  fs::path cache;
  int rounds = 30;
  int starts = 5;
  int threads = 16;
  bool rebuild = false;
};

// The goods item's stock: below the release screen's limit of 1,000,000, enough for any world.
constexpr int kGoodsStock = 999999;
// Rounds of the calls before those measured: the service's first answers fill its caches.
constexpr int kWarmRounds = 3;

// The calls measured, each as its screen sends it, the merchant's log-in signing the rest but for
// those asked as the last user the world made (whose place is the board's last).
struct Call {
  const char* name;
  std::function<DemoScaleClient::Reply(DemoScaleClient&)> send;
  bool asLastUser = false;
};

std::vector<Call> screenCalls() {
  const std::string shop = DemoScaleWorld::kShopId;
  return {
      // The log-in screen.
      {"log-in",
       [](DemoScaleClient& c) {
         return DemoScaleWorld::logIn(c, DemoScaleWorld::kMerchantPhone, DemoScaleWorld::kMerchantPassword);
       }},
      // The shop's 消费 list, first page (its pictures 90 x 68 points).
      {"consumption list",
       [shop](DemoScaleClient& c) {
         return c.rk("GET", "/v2/api/userTradeOrderForShop/selectShopTradeDetails",
                     {{"id", shop}, {"status", "1"}, {"pageNumber", 1}, {"pageSize", 10}, {"imageHeight", 136},
                      {"imageWidth", 180}},
                     true);
       }},
      // The shop's goods orders, first page.
      {"goods-order list",
       [shop](DemoScaleClient& c) {
         return c.rk("GET", "/v2/api/shopProductTradeOrder/" + shop, {{"pageNumber", 1}, {"pageSize", 10}}, true);
       }},
      // The store home's record of the shop.
      {"store record",
       [shop](DemoScaleClient& c) { return c.uj("GET", "/api/shop/detail/" + shop, Json::object(), true); }},
      // The home feed's first page in the demo phone's city.
      {"feed",
       [](DemoScaleClient& c) {
         return c.rk("GET", "/v2/api/advertising/",
                     {{"districtCity", 310000}, {"category", ""}, {"industry", ""}, {"imageHeight", 414},
                      {"imageWidth", 718}, {"orderByDistance", true}, {"personalizedMatching", false},
                      {"pageNumber", 1}, {"pageSize", 10}},
                     true);
       }},
      // The mine tab's counts.
      {"mine tab", [](DemoScaleClient& c) { return c.rk("POST", "/v2/api/user/myself", nullptr, true); }},
      // The ranking page's request, signed for its user: the merchant near the top of the board,
      // and the last user, placed after every user who earned as much.
      {"ranking", [](DemoScaleClient& c) { return c.rk("GET", "/app/ranking/ranklist", nullptr, true); }},
      {"ranking, last user", [](DemoScaleClient& c) { return c.rk("GET", "/app/ranking/ranklist", nullptr, true); },
       true},
  };
}

struct Figures {
  int users = 0;
  double startSeconds = 0;
  long residentKiB = 0;
  std::vector<double> medians;  // one per call, seconds
  std::string paidAtShop;       // the store record's count of paid bills, as a check of the world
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

bool measure(const Options& options, int users, const fs::path& folder, Figures* figures, std::string* error) {
  figures->users = users;
  const std::string log = (options.cache / "service.log").string();
  // A first start, not counted: whatever a service does once on a world it has not opened yet
  // (say, moving it into another store) is no part of a start.
  {
    DemoScaleService warm;
    if (!warm.start(options.service, folder, log, error)) return false;
    warm.stop();
  }
  std::vector<double> starts;
  DemoScaleService service;
  for (int i = 0; i < options.starts; ++i) {
    if (i > 0) service.stop();
    if (!service.start(options.service, folder, log, error)) return false;
    starts.push_back(service.startSeconds());
  }
  figures->startSeconds = median(starts);

  const std::vector<Call> calls = screenCalls();
  std::vector<std::vector<double>> times(calls.size());
  DemoScaleClient merchant(service.baseURL());
  DemoScaleClient last(service.baseURL());
  if (!DemoScaleWorld::logInAs(last, DemoScaleWorld::phoneOf(users - 1), DemoScaleWorld::kUserPassword, error)) return false;
  for (int round = 0; round < kWarmRounds + options.rounds; ++round) {
    for (size_t i = 0; i < calls.size(); ++i) {
      const auto reply = calls[i].send(calls[i].asLastUser ? last : merchant);
      if (!reply.ok()) {
        *error = std::string(calls[i].name) + " failed: " + reply.describe();
        return false;
      }
      if (i == 0) merchant.setLogin(DemoScaleWorld::kMerchantPhone, reply.data().value("token", std::string()));
      if (std::string(calls[i].name) == "store record") {
        const Json shop = reply.data().value("shop", Json::object());
        if (shop.is_object() && shop.contains("orderCount")) {
          figures->paidAtShop = foundation::stringValue(shop["orderCount"]).value_or("");
        }
      }
      if (round >= kWarmRounds) times[i].push_back(reply.seconds);
    }
  }
  for (const auto& t : times) figures->medians.push_back(median(t));
  figures->residentKiB = service.residentKiB();
  service.stop();
  return true;
}

void printTable(const std::vector<Figures>& all) {
  const std::vector<Call> calls = screenCalls();
  std::printf("\n%-24s", "");
  for (const auto& f : all) std::printf(" %14s", (withThousands(f.users) + " users").c_str());
  const bool ratio = all.size() > 1;
  if (ratio) std::printf(" %12s", (withThousands(all.back().users) + "/" + withThousands(all.front().users)).c_str());
  std::printf("\n");
  bool within = true;
  auto row = [&](const std::string& label, const std::function<double(const Figures&)>& value, const char* format) {
    std::printf("%-24s", label.c_str());
    for (const auto& f : all) std::printf(format, value(f));
    if (ratio) {
      const double first = value(all.front());
      const double r = first > 0 ? value(all.back()) / first : 0;
      within = within && r <= 2.0;
      std::printf(" %11.2fx%s", r, r <= 2.0 ? "" : "  over 2x");
    }
    std::printf("\n");
  };
  row("start (ms)", [](const Figures& f) { return f.startSeconds * 1000; }, " %14.1f");
  row("resident memory (MiB)", [](const Figures& f) { return f.residentKiB / 1024.0; }, " %14.1f");
  for (size_t i = 0; i < calls.size(); ++i) {
    row(std::string(calls[i].name) + " (ms)", [i](const Figures& f) { return f.medians[i] * 1000; }, " %14.3f");
  }
  std::printf("%-24s", "paid bills at the shop");
  for (const auto& f : all) std::printf(" %14s", f.paidAtShop.empty() ? "?" : f.paidAtShop.c_str());
  std::printf("\n");
  if (ratio) std::printf("\nevery figure within 2x: %s\n", within ? "yes" : "no");
}

int usage(const char* why) {
  if (why) std::fprintf(stderr, "orvalo_demo_scale: %s\n", why);
  std::fprintf(stderr,
               "usage: orvalo_demo_scale [--service PATH] [--cache DIR] [--rounds R] [--starts S] [--threads T]\n"
               "                         [--rebuild] [N ...]   (default N: 10 1000 5000)\n");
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
    } else if (word == "--rounds") {
      if (!number(&options.rounds)) return usage("--rounds needs a number above 0");
    } else if (word == "--starts") {
      if (!number(&options.starts)) return usage("--starts needs a number above 0");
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
  if (options.counts.empty()) options.counts = {10, 1000, 5000};
  std::sort(options.counts.begin(), options.counts.end());
  options.counts.erase(std::unique(options.counts.begin(), options.counts.end()), options.counts.end());
  if (::access(options.service.c_str(), X_OK) != 0) return usage(("no service program at " + options.service.string()).c_str());
  fs::create_directories(options.cache, ec);
  options.cache = fs::absolute(options.cache);

  // The headers of every call name the demo phone's place.
  Utils::setCoordinateProvider([] { return sdk::Coordinate{31.2324, 121.4747}; });

  std::vector<Figures> all;
  for (int users : options.counts) {
    std::string error;
    fs::path folder;
    if (!ensureWorld(options, users, &folder, &error)) {
      std::fprintf(stderr, "orvalo_demo_scale: %s users: %s\n", withThousands(users).c_str(), error.c_str());
      return 1;
    }
    Figures figures;
    std::fprintf(stderr, "%s users: measuring\n", withThousands(users).c_str());
    if (!measure(options, users, folder, &figures, &error)) {
      std::fprintf(stderr, "orvalo_demo_scale: %s users: %s\n", withThousands(users).c_str(), error.c_str());
      return 1;
    }
    all.push_back(figures);
  }
  std::printf("demo service: %d starts, medians of %d calls each, memory after them\n", options.starts, options.rounds);
  printTable(all);
  return 0;
}
