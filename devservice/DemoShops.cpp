// The demo world's shops, one row each: the seeded user's shops (201..) and the shops users
// register have a store record and an owner; the shops of merchants outside the demo, which only
// the ads and the mall name, have a record as their ads describe them and no owner. Where the ads
// name a shop by another id than its row's (老街面馆 is 7 in the ads and 201 as a store record), the
// other id leads to the same row. Privileges are rows of their own, one per shop and kind.
#include "devservice/DemoShops.h"

#include "devservice/DemoRecord.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace devservice {

namespace {

// The ids new shops get start above this one.
constexpr long long kDemoShopsSeededAbove = 300;
// Shops outside the demo whose ids the seed gives above this one get a row id below it.
constexpr long long kDemoShopsFirstStore = 201;

// The privilege fields of a record, named as the plain privilege's; the coin privilege's carry
// "ovb" before the capitalised name.
constexpr const char* kDemoShopPrivilegeKeys[] = {"preferentialPolicy", "privilegeStartTime", "privilegeEndTime",
                                                  "privilegeType",      "preferentialContentType", "preferential",
                                                  "privilegeId",        "privilegeScript"};
// What the columns hold and the record's text does not.
constexpr const char* kDemoShopColumnKeys[] = {"auditStatus", "pullOnAdvertisingNum", "shopTradeBalance"};

std::string demoShopPrivilegeKey(const std::string& name, bool coin) {
  // (A kept privilege's fields may name any key, an empty one too.)
  if (!coin || name.empty()) return name;
  return "ovb" + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))) + name.substr(1);
}

std::optional<long long> demoShopNumber(const std::string& id) {
  if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(id);
}

std::string demoShopText(const Json& record, const char* key) {
  const Json value = record.is_object() ? record.value(key, Json()) : Json();
  return value.is_string() ? value.get<std::string>() : value.is_number() ? value.dump() : std::string();
}

// A row of the shops' table, as the id a request names finds it.
struct DemoShopRow {
  long long id = 0;
  bool other = false;  // named by another id than the row's
  bool store = false;  // ... which is a store record's
  std::optional<std::string> owner;
  std::optional<std::string> audit;
  Json record;
};

std::optional<DemoShopRow> demoShopFind(DemoStore& store, const std::string& shopId) {
  DemoShopRow row;
  {
    const auto number = demoShopIdNumber(Json(shopId));
    if (!number) return std::nullopt;
    auto alias = store.prepare("SELECT shop, store FROM shop_ids WHERE other = :other");
    if (alias.bind(":other", std::to_string(*number)).first()) {
      row.id = alias.integer(0);
      row.other = true;
      row.store = alias.integer(1) != 0;
    } else {
      row.id = *number;
    }
  }
  auto query = store.prepare("SELECT owner, audit_status, record FROM shops WHERE id = :id");
  if (!query.bind(":id", row.id).first()) return std::nullopt;
  if (!query.isNull(0)) row.owner = query.text(0);
  if (!query.isNull(1)) row.audit = query.text(1);
  row.record = demoRecordAs(DemoKept::shop, query.json(2));
  return row;
}

// Whether consumers see the shop of the row: a shop outside the demo, one the ads name by a store
// record's other id, or a user's shop that passed its audit.
bool demoShopRowListed(const DemoShopRow& row) { return row.store || !row.owner || row.audit.value_or("") == "1"; }

// Writes a whole record into the row `id` (made when `owner` is given and there is none): its
// columns, its text and its privileges.
void demoShopWrite(DemoStore& store, long long id, const std::optional<std::string>& owner, Json record, bool insert) {
  auto column = [&record](const char* key) -> std::optional<std::string> {
    if (!record.contains(key)) return std::nullopt;
    return demoShopText(record, key);
  };
  const auto audit = column("auditStatus");
  const auto answers = column("pullOnAdvertisingNum");
  const auto balance = column("shopTradeBalance");
  Json privileges[2] = {Json::object(), Json::object()};
  for (bool coin : {false, true}) {
    for (const char* name : kDemoShopPrivilegeKeys) {
      const std::string key = demoShopPrivilegeKey(name, coin);
      if (record.contains(key)) privileges[coin ? 1 : 0][name] = record[key];
      record.erase(key);
    }
  }
  // (After the row: a privilege is a shop's.)
  auto keepPrivileges = [&] {
    for (int coin = 0; coin < 2; ++coin) {
      if (privileges[coin].empty()) continue;
      store.prepare("INSERT OR REPLACE INTO privileges(shop, coin, fields) VALUES (:shop, :coin, :fields)")
          .bind(":shop", id)
          .bind(":coin", static_cast<long long>(coin))
          .bindJson(":fields", privileges[coin])
          .run();
    }
  };
  for (const char* key : kDemoShopColumnKeys) record.erase(key);
  auto number = [](const std::optional<std::string>& text) -> std::optional<long long> {
    if (!text) return std::nullopt;
    return std::atoll(text->c_str());
  };
  auto write = insert ? store.prepare("INSERT INTO shops(id, owner, audit_status, answers, balance_fen, record) "
                                     "VALUES (:id, :owner, :audit, :answers, :balance, :record)")
                      : store.prepare("UPDATE shops SET audit_status = :audit, answers = :answers, balance_fen = :balance, "
                                      "record = :record WHERE id = :id");
  if (insert) write.bind(":owner", owner);
  write.bind(":id", id)
      .bind(":audit", audit)
      .bind(":answers", number(answers))
      .bind(":balance", number(balance))
      .bindJson(":record", record)
      .run();
  keepPrivileges();
}

// A kept record fits when every field is a text, or an object of texts (industry, district,
// privileges), so that an odd file cannot make a reply fail; a seeded shop's kept record must
// also hold every field of the seeded one, of the same kind.
bool demoShopFits(const Json& kept, const Json& seeded) {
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

// The shops a data directory of an earlier version kept, each in "shop-<id>.json" with its owner.
void demoShopsImport(DemoStore& store, const std::map<std::string, Json>& seeded) {
  for (const auto& id : demoKeptNamesBefore("shop-")) {
    if (!demoShopNumber(id) || id.size() > 9) continue;
    const Json file = demoKeptJsonBefore("shop-" + id);
    if (!file.is_object() || !file.value("owner", Json()).is_string()) continue;
    const std::string owner = file["owner"];
    const Json record = file.value("record", Json());
    auto seed = seeded.find(id);
    if (!demoShopFits(record, seed != seeded.end() ? seed->second : Json::object())) continue;
    if (demoShopText(record, "id") != id || !record["id"].is_string()) continue;
    if (seed == seeded.end() && !demoIsPhone(owner)) continue;
    const bool exists = store.prepare("SELECT 1 FROM shops WHERE id = :id").bind(":id", *demoShopNumber(id)).first();
    if (seed == seeded.end() && exists) continue;
    store.prepare("DELETE FROM privileges WHERE shop = :shop").bind(":shop", *demoShopNumber(id)).run();
    demoShopWrite(store, *demoShopNumber(id), seed != seeded.end() ? std::optional<std::string>(kDemoSeededPhone) : owner,
                  record, !exists);
  }
}


// What a shop's record takes of what the seed says of it in the consumers' shape.
constexpr const char* kDemoSeedShopKeys[] = {"name", "logo", "phoneNo", "address", "latitude", "longitude",
                                             "industryId", "lastAuditAdTime", "favoritedNum"};

// A seeded privilege rule of bill.json as a privilege row holds it.
Json demoSeedPrivilege(const Json& rule) {
  char amount[32];
  auto yuan = [&amount](double value) {
    std::snprintf(amount, sizeof amount, "%g", value);
    return std::string(amount);
  };
  Json fields{{"preferentialPolicy", demoShopText(rule, "privilegeContent")},
              {"privilegeId", demoShopText(rule, "privilegeId")},
              {"privilegeScript", demoShopText(rule, "privilegeScript")},
              {"privilegeType", "0"}};
  const double minimum = rule.value("minimumYuan", Json(0)).is_number() ? rule["minimumYuan"].get<double>() : 0.0;
  if (rule.contains("rate") && rule["rate"].is_number()) {
    fields["preferentialContentType"] = "0";
    fields["preferential"] = Json{{"discount", yuan(rule["rate"].get<double>() * 10)}, {"fullPrice", yuan(minimum)}};
  } else {
    const double minus = rule.value("minusYuan", Json(0)).is_number() ? rule["minusYuan"].get<double>() : 0.0;
    fields["preferentialContentType"] = "1";
    fields["preferential"] = Json{{"fullPrice", yuan(minimum)}, {"reductionPrice", yuan(minus)}};
  }
  return fields;
}

// A row for a shop outside the demo that the seed names `id`: under that id when it lies below the
// store records', otherwise under the first free one there, the seed's id leading to it.
long long demoShopMakeOutside(DemoStore& store, const std::string& id) {
  const auto number = demoShopNumber(id);
  auto taken = [&store](long long row) {
    return store.prepare("SELECT 1 FROM shops WHERE id = :id").bind(":id", row).first() ||
           store.prepare("SELECT 1 FROM shop_ids WHERE other = :other").bind(":other", std::to_string(row)).first();
  };
  long long row = number && *number > 0 && *number < kDemoShopsFirstStore && !taken(*number) ? *number : 0;
  if (row == 0) {
    for (row = 1; row < kDemoShopsFirstStore && taken(row); ++row) {
    }
    if (row >= kDemoShopsFirstStore) throw DemoStoreError("no id left for a shop outside the demo");
  }
  demoShopWrite(store, row, std::nullopt, Json{{"id", id}}, true);
  if (row != number) {
    store.prepare("INSERT INTO shop_ids(other, shop, store) VALUES (:other, :shop, 0)").bind(":other", id).bind(":shop", row).run();
  }
  return row;
}

Json demoShopPrivilegeFields(DemoStore& store, long long shop, bool coin) {
  auto query = store.prepare("SELECT fields FROM privileges WHERE shop = :shop AND coin = :coin");
  if (!query.bind(":shop", shop).bind(":coin", coin ? 1LL : 0LL).first()) return Json::object();
  return demoRecordAs(DemoKept::privilege, query.json(0));
}

// A shop's privilege as every area reads it: its text and rule, from the fields the privilege
// editor saves; null when the shop gives none.
Json demoShopPrivilegeRule(const std::string& id, const Json& fields, bool coin) {
  auto text = [&fields](const char* name) { return demoShopText(fields, name); };
  const std::string policy = fields.value("preferentialPolicy", Json()).is_string() ? text("preferentialPolicy") : "";
  if (policy.empty()) return Json();
  const Json preferential = fields.value("preferential", Json());
  // Read as the editor takes them: an amount that does not read (kept before they were checked)
  // is none, a discount that does not read takes nothing off.
  auto amount = [&preferential](const char* key) {
    const auto fen = preferential.is_object() ? demoAmountFen(preferential.value(key, Json())) : std::nullopt;
    return static_cast<double>(fen.value_or(0)) / 100;
  };
  auto rate = [&preferential] {
    const auto tenths = preferential.is_object() ? demoHundredths(preferential.value("discount", Json()), kDemoDiscountMost)
                                                 : std::nullopt;
    return tenths && *tenths > 0 ? static_cast<double>(*tenths) / 1000 : 1.0;
  };
  const std::string ownId = text("privilegeId");
  Json rule{{"privilegeId", ownId.empty() ? (coin ? "8" : "5") + id : ownId},
            {"privilegeContent", policy}, {"privilegeScript", text("privilegeScript")}, {"privilegeType", coin ? "1" : "0"},
            {"privilegeEndTime", text("privilegeEndTime")}};
  // A discount takes that share off a bill of at least its minimum (none unless the record gives
  // one); any other kind a sum off a bill of at least its minimum. For the coin privilege that is
  // what coins may pay of the bill.
  rule["minimumYuan"] = amount("fullPrice");
  if (text("preferentialContentType") == "0") {
    rule["rate"] = rate();
  } else {
    rule["minusYuan"] = amount("reductionPrice");
  }
  return rule;
}

}  // namespace

void demoSeedOwnedShops(LocalService&, DemoStore& store) {
  if (store.seeded("shops")) {
    // A database seeded before kept 川味坊 under review, though consumers see it, pay there and buy
    // its goods: it passed its audit, once (a shop the demo audits is none a user registered).
    if (store.seeded("shops-seeded-audited")) return;
    store.prepare("UPDATE shops SET audit_status = '1' WHERE id = 202 AND owner = :seeded AND audit_status = '0'")
        .bind(":seeded", kDemoSeededPhone)
        .run();
    store.markSeeded("shops-seeded-audited");
    return;
  }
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
    if (!shop.is_object() || !shop.contains("id") || !shop["id"].is_string() || !demoShopNumber(shop["id"])) continue;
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
    demoShopWrite(store, *demoShopNumber(id), std::string(kDemoSeededPhone), record, true);
  }
  const Json links = demoDocument("addetail.json").value("_managedShops", Json::object());
  for (const auto& [other, id] : links.items()) {
    if (!id.is_string() || !seeded.count(id.get<std::string>())) continue;
    store.prepare("INSERT OR IGNORE INTO shop_ids(other, shop, store) VALUES (:other, :shop, 1)")
        .bind(":other", other)
        .bind(":shop", *demoShopNumber(id.get<std::string>()))
        .run();
  }
  // Registered shops start above the seeded ones.
  store.idsAbove("shops", kDemoShopsSeededAbove);
  demoShopsImport(store, seeded);
  store.markSeeded("shops");
  store.markSeeded("shops-seeded-audited");
}

DemoField demoLongitude(std::string key) { return demoWithin(demoSignedDecimal(std::move(key)), -180, 180); }
DemoField demoLatitude(std::string key) { return demoWithin(demoSignedDecimal(std::move(key)), -90, 90); }

std::vector<std::string> demoKeptShopsBefore(const std::string& area) {
  std::vector<std::string> shops;
  for (const auto& id : demoKeptNamesBefore(area + "-shop-")) {
    if (demoShopNumber(id) && id.size() <= 9) shops.push_back(id);
  }
  return shops;
}

namespace {

// The answers a shop that began with `base` (none: no count kept) may still spend; absent while it
// has none counted and nothing changed them. Not held at zero: an overdraw a database of before
// kept shows as what it is.
std::optional<long long> demoShopAnswersOf(LocalService& service, const std::string& storeId, std::optional<long long> base) {
  const long long released = demoShopAnswersReleased(service, storeId);
  const long long bought = demoShopAnswersBought(service, storeId);
  const long long back = demoShopAnswersGivenBack(service, storeId);
  if (!base && released == 0 && bought == 0 && back == 0) return std::nullopt;
  // (A count kept from an earlier version's record may be any number: within range, the sum below
  // cannot overflow.)
  return std::clamp(base.value_or(0), 0LL, kDemoAmountMostFen) - released + bought + back;
}

}  // namespace

std::optional<long long> demoShopAnswers(LocalService& service, const std::string& storeId) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto id = demoShopNumber(storeId);
  if (!id) return std::nullopt;
  auto query = store.prepare("SELECT answers FROM shops WHERE id = :id AND owner IS NOT NULL");
  if (!query.bind(":id", *id).first()) return std::nullopt;
  return demoShopAnswersOf(service, storeId, query.isNull(0) ? std::nullopt : std::optional(query.integer(0))).value_or(0);
}

std::optional<Json> demoShopRecord(LocalService& service, const std::string& storeId) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto id = demoShopNumber(storeId);
  if (!id) return std::nullopt;
  auto query = store.prepare(
      "SELECT audit_status, answers, balance_fen, record FROM shops WHERE id = :id AND owner IS NOT NULL");
  if (!query.bind(":id", *id).first()) return std::nullopt;
  Json record = demoRecordAs(DemoKept::shop, query.json(3));
  // The record names the shop by its row's id, whatever it kept.
  if (demoRecordText(record, "id").empty()) record["id"] = std::to_string(*id);
  if (!query.isNull(0)) record["auditStatus"] = query.text(0);
  if (!query.isNull(2)) record["shopTradeBalance"] = std::to_string(query.integer(2));
  if (const auto answers = demoShopAnswersOf(service, storeId, query.isNull(1) ? std::nullopt : std::optional(query.integer(1)))) {
    record["pullOnAdvertisingNum"] = std::to_string(*answers);
  }
  for (bool coin : {false, true}) {
    const Json fields = demoShopPrivilegeFields(store, *id, coin);
    for (const auto& [name, value] : fields.items()) record[demoShopPrivilegeKey(name, coin)] = value;
  }
  return record;
}

void demoShopSaveRecord(LocalService& service, const std::string& storeId, const Json& record) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto id = demoShopNumber(storeId);
  if (!id) return;
  Json fields = record;
  for (const char* key : kDemoShopColumnKeys) fields.erase(key);
  for (bool coin : {false, true}) {
    for (const char* name : kDemoShopPrivilegeKeys) fields.erase(demoShopPrivilegeKey(name, coin));
  }
  store.prepare("UPDATE shops SET record = :record WHERE id = :id").bind(":id", *id).bindJson(":record", fields).run();
}

void demoShopSavePrivilege(LocalService& service, const std::string& storeId, bool coin, const Json& fields) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto id = demoShopNumber(storeId);
  if (!id) return;
  store.prepare("INSERT OR REPLACE INTO privileges(shop, coin, fields) VALUES (:shop, :coin, :fields)")
      .bind(":shop", *id)
      .bind(":coin", coin ? 1LL : 0LL)
      .bindJson(":fields", fields)
      .run();
}

void demoShopWithdraw(LocalService& service, const std::string& storeId, const DemoShopWithdrawal& withdrawal) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto id = demoShopNumber(storeId);
  if (!id) return;
  DemoTransaction transaction(store);
  store.prepare("UPDATE shops SET balance_fen = max(0, coalesce(balance_fen, 0) - :fen) WHERE id = :id")
      .bind(":id", *id)
      .bind(":fen", withdrawal.fen)
      .run();
  store.prepare(
           "INSERT INTO shop_withdrawals(shop, phone, account, account_type, name, fee_fen, audit_status, created_ms)"
           " VALUES (:shop, :phone, :account, :type, :name, :fee, '0', :at)")
      .bind(":shop", *id)
      .bind(":phone", withdrawal.phone)
      .bind(":account", withdrawal.account)
      .bind(":type", withdrawal.accountType)
      .bind(":name", withdrawal.name)
      .bind(":fee", withdrawal.fen)
      .bind(":at", demoNowMillis())
      .run();
  transaction.commit();
}

void demoShopCredit(LocalService& service, const std::string& shopId, long long fen) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto row = demoShopFind(store, shopId);
  if (!row || fen <= 0) return;
  store.prepare("UPDATE shops SET balance_fen = coalesce(balance_fen, 0) + :fen WHERE id = :id")
      .bind(":id", row->id)
      .bind(":fen", fen)
      .run();
}

std::string demoShopRegister(LocalService& service, const std::string& phone, const Json& record) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  DemoTransaction transaction(store);
  for (;;) {
    store.prepare("INSERT INTO shops(owner, record) VALUES (:owner, :record)").bind(":owner", phone).bind(":record", "{}").run();
    const long long id = store.lastInsertId();
    // An id the ads name is that shop's: the row is given up and never given again.
    if (store.prepare("SELECT 1 FROM shop_ids WHERE other = :other").bind(":other", std::to_string(id)).first()) {
      store.prepare("DELETE FROM shops WHERE id = :id").bind(":id", id).run();
      continue;
    }
    Json made = record;
    made["id"] = std::to_string(id);
    demoShopWrite(store, id, phone, made, false);
    transaction.commit();
    return std::to_string(id);
  }
}

std::optional<long long> demoShopIdNumber(const Json& id) {
  constexpr long long kMost = 999'999'999'999'999;
  if (id.is_number_unsigned()) {
    const auto number = id.get<unsigned long long>();
    if (number > static_cast<unsigned long long>(kMost)) return std::nullopt;
    return static_cast<long long>(number);
  }
  if (id.is_number_integer()) {
    const auto number = id.get<long long>();
    return number >= 0 && number <= kMost ? std::optional<long long>(number) : std::nullopt;
  }
  if (id.is_number_float()) {
    const double number = id.get<double>();
    if (!(number >= 0 && number <= static_cast<double>(kMost)) || std::floor(number) != number) return std::nullopt;
    return static_cast<long long>(number);
  }
  if (!id.is_string()) return std::nullopt;
  const std::string& text = id.get_ref<const std::string&>();
  const auto point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "0" : text.substr(point + 1);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  if (fraction.empty() || fraction.find_first_not_of('0') != std::string::npos) return std::nullopt;
  const auto first = whole.find_first_not_of('0');
  if (first != std::string::npos && whole.size() - first > 15) return std::nullopt;
  return first == std::string::npos ? 0 : std::stoll(whole.substr(first));
}

std::string demoShopIdText(const Json& id) {
  const auto number = demoShopIdNumber(id);
  return number ? std::to_string(*number) : std::string();
}

std::string demoShopIdOf(const Json& item) { return demoShopIdText(demoRecordValue(demoRecordObject(item, "shop"), "id")); }

std::string demoShopId(LocalService& service, const std::string& shopId) {
  const std::string number = demoShopIdText(Json(shopId));
  if (number.empty()) return shopId;
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  auto alias = store.prepare("SELECT shop FROM shop_ids WHERE other = :other AND store = 1");
  return alias.bind(":other", number).first() ? std::to_string(alias.integer(0)) : number;
}

bool demoOwnsShop(LocalService& service, const std::string& phone, const std::string& shopId) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto row = demoShopFind(store, shopId);
  return row && (!row->other || row->store) && row->owner == phone;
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

std::vector<std::string> demoShopsOf(LocalService& service, const std::string& phone) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  std::vector<std::string> ids;
  auto query = store.prepare("SELECT id FROM shops WHERE owner = :owner ORDER BY id");
  query.bind(":owner", phone);
  while (query.step()) ids.push_back(std::to_string(query.integer(0)));
  return ids;
}

std::vector<std::string> demoOwnedShops(LocalService& service) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  std::vector<std::string> ids;
  std::vector<long long> numbers;
  auto query = store.prepare("SELECT id FROM shops WHERE owner IS NOT NULL");
  while (query.step()) numbers.push_back(query.integer(0));
  std::sort(numbers.begin(), numbers.end());
  for (long long id : numbers) ids.push_back(std::to_string(id));
  return ids;
}

std::map<std::string, std::string> demoShopOtherIds(LocalService& service) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  std::map<std::string, std::string> ids;
  auto query = store.prepare("SELECT other, shop FROM shop_ids WHERE store = 1");
  while (query.step()) ids[query.text(0)] = std::to_string(query.integer(1));
  return ids;
}

void demoSeedShops(LocalService& service, const std::map<std::string, Json>& named) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  DemoTransaction transaction(store);
  if (store.seeded("shop-names")) return transaction.commit();
  // The rows a named shop is: its record, made for a shop outside the demo when there is none.
  auto rowOf = [&store](const std::string& id) -> long long {
    if (const auto row = demoShopFind(store, id)) return row->id;
    return demoShopMakeOutside(store, id);
  };
  auto update = [&store](long long row, const Json& record) {
    store.prepare("UPDATE shops SET record = :record WHERE id = :id").bind(":id", row).bindJson(":record", record).run();
  };
  // Ids below the store records' first, so that they keep them.
  std::vector<std::pair<std::string, Json>> ordered;
  for (const auto& [id, seed] : named) {
    if (id.empty() || !seed.is_object()) continue;
    const auto number = demoShopNumber(id);
    if (number && *number < kDemoShopsFirstStore) ordered.emplace_back(id, seed);
  }
  for (const auto& [id, seed] : named) {
    if (id.empty() || !seed.is_object()) continue;
    const auto number = demoShopNumber(id);
    if (!number || *number >= kDemoShopsFirstStore) ordered.emplace_back(id, seed);
  }
  for (const auto& [id, seed] : ordered) {
    const long long row = rowOf(id);
    Json record = demoShopFind(store, std::to_string(row))->record;
    for (const char* key : kDemoSeedShopKeys) {
      const std::string name = key;
      // A store record names its industry whole. The followers from outside the demo are the
      // ones its ads count, which no merchant edits.
      if (!seed.contains(key) || (name == "industryId" && record.contains("industry"))) continue;
      if (record.contains(key) && name != "favoritedNum") continue;
      record[key] = demoShopText(seed, key);
    }
    update(row, record);
  }
  const Json billed = demoDocument("bill.json").value("_shops", Json::object());
  for (const auto& [id, seed] : billed.items()) {
    if (!seed.is_object()) continue;
    long long row = 0;
    if (const auto found = demoShopFind(store, id)) {
      row = found->id;
    } else {
      row = demoShopMakeOutside(store, id);
      Json record{{"id", id}};
      for (const char* key : {"name", "phoneNo", "address"}) record[key] = demoShopText(seed, key);
      update(row, record);
    }
    const Json fields = demoShopPrivilegeFields(store, row, false);
    if (!fields.contains("preferentialPolicy") && seed.value("privilege", Json()).is_object()) {
      Json merged = fields;
      for (const auto& [key, value] : demoSeedPrivilege(seed["privilege"]).items()) merged[key] = value;
      store.prepare("INSERT OR REPLACE INTO privileges(shop, coin, fields) VALUES (:shop, 0, :fields)")
          .bind(":shop", row)
          .bindJson(":fields", merged)
          .run();
    }
  }
  store.markSeeded("shop-names");
  transaction.commit();
}

Json demoShopShown(LocalService& service, const std::string& shopId, const std::string& host) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto row = demoShopFind(store, shopId);
  if (!row) return Json();
  const Json& record = row->record;
  Json shown{{"id", shopId}};
  for (const char* key : kDemoSeedShopKeys) shown[key] = demoShopText(record, key);
  if (!record.contains("industryId") && record.value("industry", Json()).is_object()) {
    shown["industryId"] = demoShopText(record["industry"], "id");
  }
  const std::string logo = shown["logo"];
  if (!host.empty() && logo.rfind("/demo/", 0) == 0) shown["logo"] = "http://" + host + logo;
  return shown;
}

std::optional<std::string> demoShopFollowedId(LocalService& service, const std::string& shopId) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto row = demoShopFind(store, shopId);
  if (!row) return std::nullopt;
  // The ads' id of a store record first, then the seed's of a shop outside the demo given a row of
  // its own (one each; the shortest, then the least, should a row have more).
  for (const long long kind : {1LL, 0LL}) {
    auto others = store.prepare("SELECT other FROM shop_ids WHERE store = :kind AND shop = :shop");
    others.bind(":kind", kind).bind(":shop", row->id);
    std::optional<std::string> first;
    while (others.step()) {
      std::string other = others.text(0);
      if (!first || other.size() < first->size() || (other.size() == first->size() && other < *first)) first = std::move(other);
    }
    if (first) return first;
  }
  return std::to_string(row->id);
}

bool demoShopListed(LocalService& service, const std::string& shopId) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto row = demoShopFind(store, shopId);
  return row && demoShopRowListed(*row);
}

bool demoShopHidden(LocalService& service, const std::string& shopId) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto row = demoShopFind(store, shopId);
  return row && !demoShopRowListed(*row);
}

std::string demoShopAudit(LocalService& service, const std::string& shopId) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto row = demoShopFind(store, shopId);
  return row ? row->audit.value_or("") : std::string();
}

std::optional<Json> demoShopPrivilege(LocalService& service, const std::string& shopId, bool coin) {
  DemoStore& store = demoStore(service);
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const auto row = demoShopFind(store, shopId);
  if (!row) return std::nullopt;
  const Json fields = demoShopPrivilegeFields(store, row->id, coin);
  // A shop of the demo's users says all of it; a shop outside the demo only what the seed says.
  if (!row->owner && !fields.contains("preferentialPolicy")) return std::nullopt;
  return demoShopPrivilegeRule(row->other && !row->store ? shopId : std::to_string(row->id), fields, coin);
}

void DemoShopFacts::applyTo(const std::string& shopId, Json& shown, const char* address, const char* phone, bool place,
                            const char* name, bool logo) {
  if (!service || !shown.is_object()) return;
  // The shop has one name, its record's, wherever it shows.
  const Json shop = demoShopShown(*service, shopId, "");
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
  return std::static_pointer_cast<DemoShopFacts>(service.sharedState("shop-facts", [&service] {
    auto facts = std::make_shared<DemoShopFacts>();
    facts->service = &service;
    return std::static_pointer_cast<void>(facts);
  }));
}

}  // namespace devservice
