#include "devservice/DemoSupport.h"

#include "devservice/DemoData.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <stdexcept>
#include <utility>

namespace devservice {

Json demoBundledBody(const std::string& method, const std::string& path) {
  Json found;
  for (const auto& file : DemoData::defaultFiles()) {
    auto entries = DemoData::read(file);
    if (!entries) continue;
    for (const auto& entry : *entries) {
      if (entry.method != method || entry.path != path) continue;
      if (auto body = foundation::parseJson(entry.reply.body)) found = *body;
    }
  }
  return found;
}

Json demoDocument(const std::string& name) {
  auto path = foundation::Bundle::pathForResource("demo/" + name);
  if (!path) return Json::object();
  auto document = foundation::parseJson(demoReadFile(*path));
  return document && document->is_object() ? *document : Json::object();
}

bool demoIsUploadKey(const std::string& key) {
  if (key.empty() || key.size() > 80) return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

std::string demoReadFile(const std::filesystem::path& file, bool* readable) {
  // Plain reads: a stream would throw on a read error (a folder in the file's place, EIO).
  std::string bytes;
  bool ok = false;
  if (std::FILE* in = std::fopen(file.c_str(), "rbe")) {
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
    ok = !std::ferror(in);
    std::fclose(in);
  }
  if (!ok) bytes.clear();
  if (readable) *readable = ok;
  return bytes;
}

namespace {
thread_local bool demoKeepFailed = false;

// Makes the folders of the data directory's "demo-service" that lead to `file` (that one
// included) the owner's alone; nothing for a file elsewhere.
void demoKeepFolderPrivate(const std::filesystem::path& file) {
  const auto directory = foundation::UserDefaults::dataDirectory();
  if (directory.empty()) return;
  const std::filesystem::path root = directory / "demo-service";
  const std::filesystem::path inside = file.parent_path().lexically_relative(root);
  if (inside.empty() || *inside.begin() == "..") return;
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::filesystem::path folder = root;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                               ignored);
  for (const auto& part : inside) {
    if (part == ".") continue;
    folder /= part;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ignored);
  }
}

}  // namespace

bool demoWriteFile(const std::filesystem::path& file, const std::string& bytes) {
  // The files hold every user's token and purse: the owner's alone, as the app keeps its own
  // defaults. A file kept wider before is narrowed by this write, since it is replaced whole.
  demoKeepFolderPrivate(file);
  std::string error;
  if (foundation::writeFileAtomically(file, bytes, true, &error)) return true;
  std::fprintf(stderr, "demo service: %s\n", error.c_str());
  demoKeepFailed = true;
  return false;
}

bool demoTakeKeepFailure() { return std::exchange(demoKeepFailed, false); }

Reply demoKeepFailureReply() { return Reply::envelope(nullptr, 0, "保存失败，请稍后重试"); }

std::optional<Json> demoReplyData(const Reply& reply) {
  auto body = foundation::parseJson(reply.body);
  if (!body || !body->is_object() || body->value("status", 0) != 1 || !body->contains("data")) return std::nullopt;
  return (*body)["data"];
}

std::optional<Json> demoAsk(const LocalService::Handler& handler, const std::string& path,
                            const RecordedRequest::Pairs& query, const RecordedRequest& like) {
  if (!handler) return std::nullopt;
  RecordedRequest ask;
  ask.method = "GET";
  ask.path = path;
  ask.query = query;
  for (const auto& [key, value] : query) ask.rawQuery += (ask.rawQuery.empty() ? "" : "&") + key + "=" + value;
  ask.target = ask.rawQuery.empty() ? path : path + "?" + ask.rawQuery;
  ask.headers = like.headers;
  return demoReplyData(handler(ask));
}

void demoAnswerTradeStatus(LocalService& service, std::function<std::optional<bool>(const std::string& number)> paid) {
  constexpr const char* kPath = "/v2/api/trade/order/status";
  auto inner = service.handlerFor("GET", kPath);
  service.route("GET", kPath, [inner, paid = std::move(paid)](const RecordedRequest& request) {
    Reply reply = inner ? inner(request) : Reply::envelope(nullptr, 0, "订单不存在");
    if (demoReplyData(reply)) return reply;
    const std::string number = request.queryValue("tradeOrderNo").value_or("");
    const auto state = number.empty() ? std::nullopt : paid(number);
    if (!state) return reply;
    return Reply::envelope(Json{{"tradeOrderNo", number}, {"status", *state ? 1 : 0}});
  });
}

long long demoKeptInteger(const Json& value, long long least, long long most) {
  // A number with a fraction or an exponent (1e300) is read as a double, which no integer type
  // may be cast from when out of its range.
  if (!value.is_number_integer()) throw std::invalid_argument("kept value is no whole number");
  if (value.is_number_unsigned() ? std::cmp_greater(value.get<unsigned long long>(), most)
                                 : value.get<long long>() > most || value.get<long long>() < least) {
    throw std::out_of_range("kept value out of range");
  }
  return value.is_number_unsigned() ? static_cast<long long>(value.get<unsigned long long>()) : value.get<long long>();
}

const std::string& demoKeptText(const Json& value) {
  if (!value.is_string()) throw std::invalid_argument("kept value is no text");
  return value.get_ref<const std::string&>();
}

DemoKept::DemoKept(const std::string& name) {
  const auto directory = foundation::UserDefaults::dataDirectory();
  if (!directory.empty()) file_ = directory / "demo-service" / (name + ".json");
}

Json DemoKept::load() const {
  if (file_.empty()) return Json::object();
  std::error_code error;
  if (!std::filesystem::exists(file_, error) && !error) return Json::object();
  bool readable = false;
  const std::string bytes = demoReadFile(file_, &readable);
  auto document = readable ? foundation::parseJson(bytes) : std::nullopt;
  if (document && document->is_object()) return *document;
  setAside();
  return Json::object();
}

bool DemoKept::save(const Json& state) const { return file_.empty() || demoWriteFile(file_, state.dump(-1, ' ', false, Json::error_handler_t::replace)); }

void DemoKept::setAside() const {
  if (file_.empty()) return;
  std::error_code error;
  const std::string aside = file_.string() + ".damaged";
  std::filesystem::rename(file_, aside, error);
  if (!error) std::filesystem::permissions(aside, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                           std::filesystem::perm_options::replace, error);
}

namespace {

// A shop id that may be part of a file name: digits, as every shop's is.
bool demoShopKeptId(const std::string& id) {
  return !id.empty() && id.size() <= 9 && id.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::optional<DemoKept> demoShopKept(const std::string& area, const std::string& shopId) {
  if (!demoShopKeptId(shopId)) return std::nullopt;
  return DemoKept(area + "-shop-" + shopId);
}

std::set<std::string> demoRestoreShops(const std::string& area,
                                       const std::function<void(const std::string& shopId, const Json& kept)>& restore) {
  std::set<std::string> read;
  const auto directory = foundation::UserDefaults::dataDirectory();
  if (directory.empty()) return read;
  const std::string prefix = area + "-shop-";
  std::vector<std::string> shops;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory / "demo-service", error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() + 5 || name.rfind(prefix, 0) != 0 || name.substr(name.size() - 5) != ".json") continue;
    const std::string id = name.substr(prefix.size(), name.size() - prefix.size() - 5);
    if (demoShopKeptId(id)) shops.push_back(id);
  }
  for (const auto& id : shops) {
    if (demoShopKept(area, id)->restore([&](const Json& kept) { restore(id, kept); })) read.insert(id);
  }
  return read;
}

long long DemoCounters::from(const std::string& name, long long least) {
  std::lock_guard<std::mutex> lock(mutex);
  auto found = next.find(name);
  return found == next.end() ? least : std::max(found->second, least);
}

bool DemoCounters::keep(const std::string& name, long long value) {
  std::lock_guard<std::mutex> lock(mutex);
  auto found = next.find(name);
  if (found != next.end() && found->second >= value) return true;
  const auto before = next;
  next[name] = value;
  if (kept.save(Json(next))) return true;
  next = before;
  return false;
}

std::shared_ptr<DemoCounters> demoCounters(LocalService& service) {
  return std::static_pointer_cast<DemoCounters>(service.sharedState("counters", [] {
    auto counters = std::make_shared<DemoCounters>();
    counters->kept.restore([&counters](const Json& kept) {
      std::map<std::string, long long> next;
      for (const auto& [name, value] : kept.items()) next[name] = demoKeptInteger(value, 0);
      counters->next = std::move(next);
    });
    return std::static_pointer_cast<void>(counters);
  }));
}

bool demoIsPhone(const std::string& text) {
  // The screens' pattern, the comma in its brackets included.
  static const std::regex rule("^1[0,3-5,7,8][0-9]{9}$");
  return std::regex_match(text, rule);
}

bool demoIsCode(const std::string& text) {
  static const std::regex rule("^[0-9]{4}$");
  return std::regex_match(text, rule);
}

Reply demoNoUserReply() {
  Reply reply = Reply::envelope(nullptr, 0, "登陆失效，请重新登陆", "AU100006");
  reply.status = 401;
  return reply;
}

std::string DemoAds::idOf(const std::string& id) const {
  auto same = sameAd.find(id);
  return same == sameAd.end() ? id : same->second;
}

const Json* DemoAds::find(const std::string& id) const {
  auto found = records.find(idOf(id));
  return found == records.end() ? nullptr : &found->second;
}

std::shared_ptr<DemoAds> demoAds(LocalService& service) {
  return std::static_pointer_cast<DemoAds>(
      service.sharedState("ads", [] { return std::static_pointer_cast<void>(std::make_shared<DemoAds>()); }));
}

namespace {

// A world shop's privilege as every area reads it: its text and rule, from the record the
// privilege editor saves; null when the shop gives none.
Json demoWorldPrivilegeRule(const std::string& id, const Json& shop, bool coin) {
  auto field = [&shop, coin](const std::string& name) -> Json {
    const std::string key = coin ? "ovb" + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))) + name.substr(1) : name;
    return shop.value(key, Json(""));
  };
  auto text = [&field](const char* name) {
    const Json value = field(name);
    return value.is_string() ? value.get<std::string>() : std::string();
  };
  const std::string policy = text("preferentialPolicy");
  if (policy.empty()) return Json();
  const Json preferential = field("preferential");
  auto amount = [&preferential](const char* key) {
    return preferential.is_object() && preferential.contains(key) && preferential[key].is_string()
               ? std::atof(preferential[key].get<std::string>().c_str())
               : 0.0;
  };
  const std::string ownId = text("privilegeId");
  Json rule{{"privilegeId", ownId.empty() ? (coin ? "8" : "5") + id : ownId},
            {"privilegeContent", policy}, {"privilegeScript", text("privilegeScript")}, {"privilegeType", coin ? "1" : "0"},
            {"privilegeEndTime", text("privilegeEndTime")}};
  // A discount takes that share off a bill of at least its minimum (none unless the record gives
  // one); any other kind a sum off a bill of at least its minimum. For the coin privilege that is
  // what coins may pay of the bill.
  if (text("preferentialContentType") == "0") {
    rule["minimumYuan"] = amount("fullPrice");
    rule["rate"] = amount("discount") / 10;
  } else {
    rule["minimumYuan"] = amount("fullPrice");
    rule["minusYuan"] = amount("reductionPrice");
  }
  return rule;
}

}  // namespace

std::optional<Json> demoShopPrivilege(DemoWorld& world, const std::string& shopId, bool coin) {
  std::lock_guard<std::mutex> lock(world.mutex);
  auto same = world.sameShop.find(shopId);
  const std::string id = same == world.sameShop.end() ? shopId : same->second;
  auto shop = world.shops.find(id);
  if (shop == world.shops.end()) return std::nullopt;
  // A shop of the demo's users says all of it; a shop outside the demo only what the seed says.
  if (!world.owners.count(id) && !shop->second.contains(coin ? "ovbPreferentialPolicy" : "preferentialPolicy")) {
    return std::nullopt;
  }
  return demoWorldPrivilegeRule(id, shop->second, coin);
}

std::shared_ptr<DemoGoodsStock> demoGoodsStock(LocalService& service) {
  auto world = demoWorld(service);
  return std::shared_ptr<DemoGoodsStock>(world, &world->goods);
}

void DemoShopFacts::applyTo(const std::string& shopId, Json& shown, const char* address, const char* phone, bool place,
                            const char* name, bool logo) {
  if (!world || !shown.is_object()) return;
  std::lock_guard<std::mutex> lock(world->mutex);
  // The shop has one name, its record's, wherever it shows.
  const Json shop = demoShopShown(*world, shopId, "");
  if (!shop.is_object()) return;
  if (name) shown[name] = shop["name"];
  if (address) shown[address] = shop["address"];
  if (phone) shown[phone] = shop["phoneNo"];
  if (logo && shown.contains("logo")) shown["logo"] = shop["logo"];
  if (!place) return;
  shown["latitude"] = shop["latitude"];
  shown["longitude"] = shop["longitude"];
}

std::shared_ptr<DemoShopFacts> demoShopFacts(LocalService& service) {
  // (Asked before: the service's shared states are made one at a time.)
  auto world = demoWorld(service);
  return std::static_pointer_cast<DemoShopFacts>(service.sharedState("shop-facts", [world] {
    auto facts = std::make_shared<DemoShopFacts>();
    facts->world = world;
    return std::static_pointer_cast<void>(facts);
  }));
}

namespace {

// A kept record fits when every field is a text, or an object of texts (industry, district,
// privileges), so that a damaged file cannot make a reply fail; a seeded shop's kept record must
// also hold every field of the seeded one, of the same kind.
bool demoWorldFits(const Json& kept, const Json& seeded) {
  if (!kept.is_object()) return false;
  for (const auto& [key, value] : seeded.items()) {
    if (!kept.contains(key) || value.is_string() != kept[key].is_string() || value.is_object() != kept[key].is_object()) {
      return false;
    }
  }
  for (const auto& [key, value] : kept.items()) {
    if (!value.is_string() && !value.is_object()) return false;
    if (!value.is_object()) continue;
    for (const auto& [inner, text] : value.items()) {
      if (!text.is_string()) return false;
    }
  }
  return true;
}

long long demoWorldNumber(const std::string& id) {
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(id);
}

void demoWorldLoad(DemoWorld& world) {
  // The logos the mall shows of the seeded shops.
  std::map<std::string, std::string> mallLogos;
  for (const auto& offer : demoDocument("mall.json").value("_offers", Json::array())) {
    const Json shop = offer.is_object() ? offer.value("shop", Json()) : Json();
    if (shop.is_object() && shop.value("id", Json()).is_string() && shop.value("logo", Json()).is_string()) {
      mallLogos.emplace(shop["id"].get<std::string>(), shop["logo"].get<std::string>());
    }
  }
  // The seeded user's shops: the managed list's, each with the record its detail gives.
  const Json managed = demoBundledBody("GET", "/api/shop/managed");
  const Json listed = managed.is_object() ? managed.value("data", Json::object()).value("shops", Json::array()) : Json();
  std::map<std::string, Json> seeded;
  for (const auto& shop : listed.is_array() ? listed : Json::array()) {
    if (!shop.is_object() || !shop.contains("id") || !shop["id"].is_string()) continue;
    const std::string id = shop["id"];
    Json detail = demoBundledBody("GET", "/api/shop/detail/" + id);
    Json record = detail.is_object() && detail["data"].is_object() && detail["data"]["shop"].is_object()
                      ? detail["data"]["shop"]
                      : shop;
    // The demo shops show pictures of the demo's own, so the editor has something to show.
    const std::pair<const char*, const char*> pictures[] = {{"logo", "ad01.png"},
                                                            {"artificialPerson1", "ad02.png"},
                                                            {"artificialPerson2", "ad03.png"},
                                                            {"businessLicense", "ad04.png"}};
    for (const auto& [field, image] : pictures) {
      if (!record.value(field, "").empty()) continue;
      const auto mallLogo = mallLogos.find(id);
      record[field] = std::string(field) == "logo" && mallLogo != mallLogos.end() ? mallLogo->second
                                                                                   : std::string("/demo/images/") + image;
    }
    seeded[id] = record;
    world.shops[id] = record;
    world.owners[id] = kDemoSeededPhone;
  }
  const Json links = demoDocument("addetail.json").value("_managedShops", Json::object());
  for (const auto& [other, id] : links.items()) {
    if (id.is_string() && world.owners.count(id.get<std::string>())) world.sameShop[other] = id.get<std::string>();
  }

  // What was kept: each shop's file. A file that cannot be used is set aside; a seeded shop then
  // starts from its seed, a registered one is gone.
  const auto directory = foundation::UserDefaults::dataDirectory();
  if (directory.empty()) return;
  std::error_code error;
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(directory / "demo-service", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("shop-", 0) != 0 || name.size() <= 10 || name.substr(name.size() - 5) != ".json") continue;
    const std::string id = name.substr(5, name.size() - 10);
    if (demoWorldNumber(id) >= 0) kept.push_back(id);
  }
  for (const auto& id : kept) {
    auto seed = seeded.find(id);
    DemoKept("shop-" + id).restore([&](const Json& file) {
      const std::string& owner = demoKeptText(file.at("owner"));
      const Json& record = file.at("record");
      if (!demoWorldFits(record, seed != seeded.end() ? seed->second : Json::object())) throw std::invalid_argument("record");
      if (demoKeptText(record.at("id")) != id || (seed == seeded.end() && !demoIsPhone(owner))) throw std::invalid_argument("owner");
      world.shops[id] = record;
      if (seed == seeded.end()) world.owners[id] = owner;
    });
  }
  for (const auto& [id, owner] : world.owners) world.nextShopId = std::max(world.nextShopId, demoWorldNumber(id) + 1);
}

}  // namespace

bool DemoWorld::keepShop(const std::string& id) const {
  auto shop = shops.find(id);
  auto owner = owners.find(id);
  if (shop == shops.end() || owner == owners.end()) return true;
  return DemoKept("shop-" + id).save(Json{{"owner", owner->second}, {"record", shop->second}});
}

std::vector<std::string> DemoWorld::shopsOf(const std::string& phone) const {
  std::vector<std::string> ids;
  for (const auto& [id, owner] : owners) {
    if (owner == phone) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
    return std::make_pair(demoWorldNumber(a), a) < std::make_pair(demoWorldNumber(b), b);
  });
  return ids;
}

std::shared_ptr<DemoWorld> demoWorld(LocalService& service) {
  return std::static_pointer_cast<DemoWorld>(service.sharedState("world", [] {
    auto world = std::make_shared<DemoWorld>();
    demoWorldLoad(*world);
    return std::static_pointer_cast<void>(world);
  }));
}

std::string demoShopId(LocalService& service, const std::string& shopId) {
  auto world = demoWorld(service);
  std::lock_guard<std::mutex> lock(world->mutex);
  auto same = world->sameShop.find(shopId);
  return same == world->sameShop.end() ? shopId : same->second;
}

bool demoOwnsShop(LocalService& service, const std::string& phone, const std::string& shopId) {
  const std::string id = demoShopId(service, shopId);
  auto world = demoWorld(service);
  std::lock_guard<std::mutex> lock(world->mutex);
  auto owner = world->owners.find(id);
  return owner != world->owners.end() && owner->second == phone;
}

std::optional<std::string> demoShopOwnerOf(LocalService& service, const RecordedRequest& request,
                                           const std::string& shopId, Reply& refusal) {
  auto phone = demoRequestPhone(service, request);
  if (!phone) {
    refusal = demoNoUserReply();
    return std::nullopt;
  }
  if (!demoOwnsShop(service, *phone, shopId)) {
    refusal = Reply::envelope(nullptr, 0, "店铺不存在");
    return std::nullopt;
  }
  return phone;
}

namespace {

// What a shop's record takes of what the seed says of it in the consumers' shape.
constexpr const char* kDemoSeedShopKeys[] = {"name", "logo", "phoneNo", "address", "latitude", "longitude",
                                             "industryId", "lastAuditAdTime", "favoritedNum"};

std::string demoSeedText(const Json& record, const char* key) {
  const Json value = record.is_object() ? record.value(key, Json()) : Json();
  return value.is_string() ? value.get<std::string>() : value.is_number() ? value.dump() : std::string();
}

// A seeded privilege rule of bill.json as a record holds a privilege.
void demoSeedPrivilege(Json& record, const Json& rule) {
  char amount[32];
  auto yuan = [&amount](double value) {
    std::snprintf(amount, sizeof amount, "%g", value);
    return std::string(amount);
  };
  record["preferentialPolicy"] = demoSeedText(rule, "privilegeContent");
  record["privilegeId"] = demoSeedText(rule, "privilegeId");
  record["privilegeScript"] = demoSeedText(rule, "privilegeScript");
  record["privilegeType"] = "0";
  const double minimum = rule.value("minimumYuan", Json(0)).is_number() ? rule["minimumYuan"].get<double>() : 0.0;
  if (rule.contains("rate") && rule["rate"].is_number()) {
    record["preferentialContentType"] = "0";
    record["preferential"] = Json{{"discount", yuan(rule["rate"].get<double>() * 10)}, {"fullPrice", yuan(minimum)}};
  } else {
    const double minus = rule.value("minusYuan", Json(0)).is_number() ? rule["minusYuan"].get<double>() : 0.0;
    record["preferentialContentType"] = "1";
    record["preferential"] = Json{{"fullPrice", yuan(minimum)}, {"reductionPrice", yuan(minus)}};
  }
}

}  // namespace

void demoSeedShops(LocalService& service, const std::map<std::string, Json>& named) {
  auto world = demoWorld(service);
  std::lock_guard<std::mutex> lock(world->mutex);
  auto recordOf = [&world](const std::string& id) -> Json* {
    auto same = world->sameShop.find(id);
    auto found = world->shops.find(same == world->sameShop.end() ? id : same->second);
    return found == world->shops.end() ? nullptr : &found->second;
  };
  for (const auto& [id, seed] : named) {
    if (id.empty() || !seed.is_object()) continue;
    Json* record = recordOf(id);
    if (!record) record = &(world->shops[id] = Json{{"id", id}});
    for (const char* key : kDemoSeedShopKeys) {
      const std::string name = key;
      // A store record names its industry whole. The followers from outside the demo are the
      // ones its ads count, which no merchant edits.
      if (!seed.contains(key) || (name == "industryId" && record->contains("industry"))) continue;
      if (record->contains(key) && name != "favoritedNum") continue;
      (*record)[key] = demoSeedText(seed, key);
    }
  }
  const Json billed = demoDocument("bill.json").value("_shops", Json::object());
  for (const auto& [id, seed] : billed.items()) {
    if (!seed.is_object()) continue;
    Json* record = recordOf(id);
    if (!record) {
      record = &(world->shops[id] = Json{{"id", id}});
      for (const char* key : {"name", "phoneNo", "address"}) (*record)[key] = demoSeedText(seed, key);
    }
    if (!record->contains("preferentialPolicy") && seed.value("privilege", Json()).is_object()) {
      demoSeedPrivilege(*record, seed["privilege"]);
    }
  }
}

Json demoShopShown(const DemoWorld& world, const std::string& shopId, const std::string& host) {
  auto same = world.sameShop.find(shopId);
  auto found = world.shops.find(same == world.sameShop.end() ? shopId : same->second);
  if (found == world.shops.end()) return Json();
  const Json& record = found->second;
  Json shown{{"id", shopId}};
  for (const char* key : kDemoSeedShopKeys) shown[key] = demoSeedText(record, key);
  if (!record.contains("industryId") && record.value("industry", Json()).is_object()) {
    shown["industryId"] = demoSeedText(record["industry"], "id");
  }
  const std::string logo = shown["logo"];
  if (!host.empty() && logo.rfind("/demo/", 0) == 0) shown["logo"] = "http://" + host + logo;
  return shown;
}

bool demoShopListed(const DemoWorld& world, const std::string& shopId) {
  auto same = world.sameShop.find(shopId);
  const std::string id = same == world.sameShop.end() ? shopId : same->second;
  auto found = world.shops.find(id);
  if (found == world.shops.end()) return false;
  return same != world.sameShop.end() || !world.owners.count(id) || demoSeedText(found->second, "auditStatus") == "1";
}

namespace {

// The shop whose ads the merchant ad `adId` is among; empty when no shop has it.
std::string demoAdInterestShop(const DemoAdInterest& interest, const std::string& adId) {
  const Json* record = interest.ads ? interest.ads->find(adId) : nullptr;
  return record && record->contains("_shop") && (*record)["_shop"].is_string() ? (*record)["_shop"].get<std::string>() : "";
}

// Kept users by ad: a number and a time each.
std::map<std::string, std::vector<std::pair<std::string, long long>>> demoAdInterestKept(const Json& kept) {
  std::map<std::string, std::vector<std::pair<std::string, long long>>> byAd;
  for (const auto& [ad, users] : kept.at("byAd").items()) {
    for (const auto& user : users) byAd[ad].emplace_back(demoKeptText(user.at("phone")), demoKeptInteger(user.at("at")));
  }
  return byAd;
}

}  // namespace

bool DemoAdInterest::save(const std::string& adId) const {
  const std::string shop = demoAdInterestShop(*this, adId);
  const auto kept = demoShopKept("ad-interest", shop);
  if (!kept) return false;
  Json saved = Json::object();
  for (const auto& [ad, users] : byAd) {
    if (demoAdInterestShop(*this, ad) != shop) continue;
    Json list = Json::array();
    for (const auto& [phone, at] : users) list.push_back(Json{{"phone", phone}, {"at", at}});
    saved[ad] = list;
  }
  return kept->save(Json{{"byAd", saved}});
}

std::shared_ptr<DemoAdInterest> demoAdInterest(LocalService& service) {
  // (Asked before: the service's shared states are made one at a time.)
  std::shared_ptr<const DemoAds> ads = demoAds(service);
  return std::static_pointer_cast<DemoAdInterest>(service.sharedState("ad-interest", [&ads] {
    auto interest = std::make_shared<DemoAdInterest>();
    interest->ads = ads;
    // An ad of another shop is no part of a shop's file.
    const std::set<std::string> own = demoRestoreShops("ad-interest", [&interest](const std::string& shop, const Json& kept) {
      for (auto& [ad, users] : demoAdInterestKept(kept)) {
        if (demoAdInterestShop(*interest, ad) == shop) interest->byAd[ad] = std::move(users);
      }
    });
    // The file of before held every shop's.
    DemoKept("ad-interest").restore([&](const Json& kept) {
      for (auto& [ad, users] : demoAdInterestKept(kept)) {
        if (!own.count(demoAdInterestShop(*interest, ad)) && !interest->byAd.count(ad)) interest->byAd[ad] = std::move(users);
      }
    });
    return std::static_pointer_cast<void>(interest);
  }));
}

std::optional<long long> demoDayMillis(const std::string& day, bool lastSecond) {
  if (!foundation::DateFormat::parse(day, "yyyy-MM-dd")) return std::nullopt;
  // Read as a time of day, so that a day of a summer-time change still ends on that day.
  const auto seconds = foundation::DateFormat::parse(day + (lastSecond ? " 23:59:59" : " 00:00:00"), "yyyy-MM-dd HH:mm:ss");
  if (!seconds) return std::nullopt;
  return std::llround(*seconds) * 1000;
}

namespace {
std::atomic<long long> demoClockShiftMs{0};

long long demoWallMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void setDemoClockForTests(long long msSince1970) { demoClockShiftMs = msSince1970 - demoWallMillis(); }

long long demoNowMillis() { return demoWallMillis() + demoClockShiftMs.load(); }

std::string demoYuan(long long fen) {
  char buffer[40];
  const long long whole = (fen < 0 ? -fen : fen);
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", fen < 0 ? "-" : "", whole / 100, whole % 100);
  return buffer;
}

DemoStore& demoPreparedStore(LocalService& service, const std::string& area, const std::function<void(DemoStore&)>& prepare) {
  DemoStore& store = demoStore(service);
  auto ready = std::static_pointer_cast<bool>(
      service.sharedState("prepared-" + area, [] { return std::static_pointer_cast<void>(std::make_shared<bool>(false)); }));
  std::lock_guard<std::recursive_mutex> lock(store.mutex());
  if (*ready) return store;
  // Inside a request the tables are sure only once that request commits: asked again until then.
  const bool alone = !store.inTransaction();
  DemoTransaction transaction(store);
  prepare(store);
  transaction.commit();
  if (alone) *ready = true;
  return store;
}

}  // namespace devservice
