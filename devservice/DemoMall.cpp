// The shop mall of the demo: goods and in-shop offers page by page and by id, with pictures the
// demo service serves itself; goods and offers a merchant publishes join their lists, showing the
// uploaded pictures and the shop as its record stands. An offer with the shop's privilege shows the
// privilege its shop gives now, and every item its shop as the demo's one record of it stands
// (DemoShops.cpp). Goods and offers are rows of the demo's database, each with the shop that sells it
// and what purchases took of its stock; those of a shop consumers may not see (under review, refused)
// reach none of their lists or details, only the shop's owner.
#include "devservice/DemoBody.h"
#include "devservice/DemoRecord.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"

#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

namespace {

// Published goods and offers take ids above the seeded ones, as the mall's lists numbered them.
constexpr long long kDemoMallFirstPublished = 900;

// The number an id of the mall's text names; absent for any other text (no leading zeros, no sign).
std::optional<long long> demoMallIdNumber(const std::string& id) {
  if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  if (id.size() > 1 && id[0] == '0') return std::nullopt;
  return std::stoll(id);
}

// "goods" and "offers" are the two tables, each with its statements as fixed texts; `listed`
// orders a list, largest first: a published item lists under its id (newest first), the seeded
// ones after them in the seed's order.
struct DemoMallTable {
  const char* name;
  DemoSql insert;  // an item under its id
  DemoSql add;     // a published item, whose id the row gives
  DemoSql fill;
};
constexpr DemoMallTable kDemoMallGoods{
    "goods",
    "INSERT OR IGNORE INTO goods(id, shop_id, listed, record) VALUES (:id, :shop, :listed, :record)",
    "INSERT INTO goods(shop_id, listed, record) VALUES (:shop, 0, '{}')",
    "UPDATE goods SET listed = :id, record = :record WHERE id = :id"};
constexpr DemoMallTable kDemoMallOffers{
    "offers",
    "INSERT OR IGNORE INTO offers(id, shop_id, listed, record) VALUES (:id, :shop, :listed, :record)",
    "INSERT INTO offers(shop_id, listed, record) VALUES (:shop, 0, '{}')",
    "UPDATE offers SET listed = :id, record = :record WHERE id = :id"};

void demoMallInsert(DemoStore& store, const DemoMallTable& table, long long id, const std::string& shopId, long long listed,
                    const Json& record) {
  store.prepare(table.insert)
      .bind(":id", id)
      .bind(":shop", shopId)
      .bind(":listed", listed)
      .bindJson(":record", record)
      .run();
}

// The next id of the table is past `next - 1` (never going back).
void demoMallSequenceFrom(DemoStore& store, const DemoMallTable& table, long long next) {
  store.idsAbove(table.name, next - 1);
}

// A goods item or offer a version kept in a file: an object whose id and shop's id are texts.
bool demoMallImportable(const Json& item) {
  return item.is_object() && item.contains("id") && item["id"].is_string() && demoMallIdNumber(item["id"]) &&
         item.contains("shop") && item["shop"].is_object() && item["shop"].contains("id") && item["shop"]["id"].is_string() &&
         (!item.contains("privilege") || item["privilege"].is_object());
}

// The "<area>-shop-<id>.json" files of before beside the area's shared one, by shop id.
std::map<std::string, std::filesystem::path> demoMallShopFilesBefore(const std::string& area) {
  std::map<std::string, std::filesystem::path> files;
  for (const auto& shop : demoKeptNamesBefore(area + "-shop-")) {
    if (demoMallIdNumber(shop)) files[shop] = demoKeptBefore(area + "-shop-" + shop);
  }
  return files;
}

// What merchants published in the version that kept the mall in files: each shop's file, and the
// shared file of before for the shops without one; what purchases took of the goods' stock, kept
// the same way; the next ids of the counters' file.
void demoMallImport(LocalService& service, DemoStore& store) {
  const auto shopFiles = demoMallShopFilesBefore("mall");
  // Every id a file names was given, whether its item is imported or not.
  std::map<const DemoMallTable*, long long> next;
  auto importList = [&](const Json& items, const DemoMallTable& table, const std::string* onlyShop) {
    if (!items.is_array()) return;
    for (const auto& item : items) {
      if (!demoMallImportable(item)) continue;
      const long long id = *demoMallIdNumber(item["id"]);
      next[&table] = std::max(next[&table], id + 1);
      const std::string shop = demoShopId(service, item["shop"]["id"].get<std::string>());
      if (onlyShop ? shop != *onlyShop : shopFiles.count(shop) > 0) continue;
      demoMallInsert(store, table, id, shop, id, item);
    }
  };
  for (const auto& [shop, file] : shopFiles) {
    const Json kept = demoKeptObjectAt(file).value_or(Json());
    if (!kept.is_object()) continue;
    importList(kept.value("goods", Json()), kDemoMallGoods, &shop);
    importList(kept.value("offers", Json()), kDemoMallOffers, &shop);
  }
  const Json shared = demoKeptObjectBefore("mall").value_or(Json());
  if (shared.is_object()) {
    importList(shared.value("goods", Json()), kDemoMallGoods, nullptr);
    importList(shared.value("offers", Json()), kDemoMallOffers, nullptr);
  }
  for (const auto& [table, id] : next) demoMallSequenceFrom(store, *table, id);

  // What was taken of each goods item: a shop's own file, else the shared one (or, earlier still,
  // the demo user's goods orders file).
  std::map<std::string, long long> taken;
  auto takenOf = [](const Json& kept, std::map<std::string, long long>& into) {
    if (!kept.is_object() || !kept.contains("taken") || !kept["taken"].is_object()) return;
    for (const auto& [id, count] : kept["taken"].items()) {
      if (count.is_number_integer() && count.get<long long>() >= 0 && count.get<long long>() <= 1'000'000'000) {
        into[id] = count.get<long long>();
      }
    }
  };
  std::map<std::string, long long> sharedTaken;
  takenOf(demoKeptObjectBefore("goods-orders").value_or(Json()), sharedTaken);
  takenOf(demoKeptObjectBefore("goods-stock").value_or(Json()), sharedTaken);
  const auto stockFiles = demoMallShopFilesBefore("goods-stock");
  for (const auto& [shop, file] : stockFiles) {
    std::map<std::string, long long> mine;
    takenOf(demoKeptObjectAt(file).value_or(Json()), mine);
    for (const auto& [id, count] : mine) taken[id] = count;
  }
  for (const auto& [id, count] : sharedTaken) {
    const auto number = demoMallIdNumber(id);
    if (!number) continue;
    auto shop = store.prepare("SELECT shop_id FROM goods WHERE id = :id");
    if (shop.bind(":id", *number).first() && stockFiles.count(shop.text(0))) continue;
    taken.emplace(id, count);
  }
  for (const auto& [id, count] : taken) {
    const auto number = demoMallIdNumber(id);
    if (!number) continue;
    store.prepare("UPDATE goods SET taken = :taken WHERE id = :id").bind(":taken", count).bind(":id", *number).run();
  }

  const Json counters = demoKeptObjectBefore("counters").value_or(Json());
  for (const auto& [name, table] : {std::pair{"mall-goods", &kDemoMallGoods}, std::pair{"mall-offers", &kDemoMallOffers}}) {
    const Json next = counters.is_object() ? counters.value(name, Json()) : Json();
    if (next.is_number_integer() && next.get<long long>() > 0 && next.get<long long>() < 1'000'000'000'000) {
      demoMallSequenceFrom(store, *table, next.get<long long>());
    }
  }
}

// The mall's seeded goods and offers (resources/demo/mall.json), under their ids; published ones
// then take ids from 900 and the lists' length on.
void demoMallSeed(DemoStore& store) {
  const Json& document = demoDocument("mall.json");
  for (const auto& [key, table] : {std::pair{"_goods", &kDemoMallGoods}, std::pair{"_offers", &kDemoMallOffers}}) {
    const Json items = document.value(key, Json::array());
    long long listed = 0, count = 0;
    if (items.is_array()) {
      for (const auto& item : items) {
        if (!demoMallImportable(item)) continue;
        demoMallInsert(store, *table, *demoMallIdNumber(item["id"]), item["shop"]["id"], listed--, item);
        ++count;
      }
    }
    demoMallSequenceFrom(store, *table, kDemoMallFirstPublished + count);
  }
}

// A row of goods or offers read by `SELECT id, record[, taken]`: the record under its id, the
// goods' stock less what purchases took (more, when cancelled orders the seed counted gave theirs
// back); `answered`, in the shape the app reads it (a purchase reads the record as kept, to refuse
// a price that does not read).
Json demoMallItem(DemoStatement& row, bool goods, bool answered = true) {
  Json item = row.json(1);
  if (answered) item = demoRecordAs(goods ? DemoKept::goods : DemoKept::offer, std::move(item));
  if (!item.is_object()) item = Json::object();
  item["id"] = std::to_string(row.integer(0));
  if (goods && (row.integer(2) > 0 || (row.integer(2) < 0 && !demoRecordText(item, "stock").empty()))) {
    const long long left = std::atoll(demoRecordText(item, "stock").c_str()) - row.integer(2);
    item["stock"] = std::to_string(std::max(0LL, left));
  }
  return item;
}

// Picture paths of the demo data ("/demo/images/...") as addresses of the service that was asked.
Json demoMallWithPictures(const RecordedRequest& request, Json value) {
  const std::string host = "http://" + request.header("Host").value_or("127.0.0.1");
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    const bool served = text.rfind("/demo/images/", 0) == 0 || text.rfind("/demo/uploads/", 0) == 0;
    return served ? Json(host + text) : value;
  }
  if (value.is_array() || value.is_object()) {
    for (auto& each : value) each = demoMallWithPictures(request, each);
  }
  return value;
}

// An offer as replied: it carries the privilege its shop gives now, the one the offer's bill
// applies, or none when the shop gives none; a shop the demo keeps no privilege of leaves the
// offer's own.
Json demoMallOfferNow(LocalService& service, Json offer) {
  if (!offer.is_object()) return offer;
  const auto privilege = demoShopPrivilege(service, demoShopIdOf(offer));
  if (privilege && privilege->is_object() && !offer.value("privilege", Json()).is_object()) offer["privilege"] = Json::object();
  if (!offer.contains("privilege") || !offer["privilege"].is_object() || !privilege) return offer;
  if (!privilege->is_object()) {
    offer.erase("privilege");
    return offer;
  }
  offer["privilege"]["id"] = privilege->value("privilegeId", "");
  offer["privilege"]["preferentialPolicy"] = privilege->value("privilegeContent", "");
  return offer;
}

// An item as shown: its shop with the name, address, phone, place and logo its record has now,
// named by its id's number however the item spelled it.
Json demoMallShown(DemoShopFacts& facts, Json item) {
  if (item.is_object() && item.contains("shop") && item["shop"].is_object()) {
    const std::string shop = demoShopIdOf(item);
    if (!shop.empty()) item["shop"]["id"] = shop;
    facts.applyTo(shop, item["shop"], "address", "phoneNo", true, "name", true);
  }
  return item;
}

// A page of a list: `pageNumber` from 1, `pageSize` items (10 by default).
std::pair<long long, long long> demoMallPage(const RecordedRequest& request) {
  long long page = foundation::integerValue(Json(request.queryValue("pageNumber").value_or("1")));
  long long size = foundation::integerValue(Json(request.queryValue("pageSize").value_or("10")));
  if (size <= 0) size = 10;
  size = std::min(size, 1000LL);
  if (page < 1 || page > 1'000'000) return {0, 0};
  return {size, (page - 1) * size};
}

// The publishing shop as its record stands now, in the form an item carries its shop (the logo a
// path, as the item's pictures).
Json demoMallPublisher(LocalService& service, const std::string& shopId) {
  const Json shown = demoShopShown(service, shopId, "");
  if (!shown.is_object()) return Json{{"id", shopId}};
  Json shop{{"id", shopId}};
  for (const char* key : {"name", "phoneNo", "address", "latitude", "longitude", "industryId", "logo"}) {
    shop[key] = demoRecordText(shown, key);
  }
  return shop;
}

Reply demoMallPublished(DemoStore& store, const DemoMallTable& table, const std::string& shopId, Json item) {
  // The id is the row's: the record takes it once the row is there.
  store.prepare(table.add).bind(":shop", shopId).run();
  const long long id = store.lastInsertId();
  item["id"] = std::to_string(id);
  store.prepare(table.fill).bind(":id", id).bindJson(":record", item).run();
  return Reply::envelope({{"id", item["id"]}});
}

// Whether what the shop `shopId` sells, `hidden` from consumers, is hidden from the request's user:
// anyone but the shop's owner, who still finds it in the shop's own list and opens it from there.
bool demoMallHiddenFrom(LocalService& service, const RecordedRequest& request, bool hidden, const std::string& shopId) {
  if (!hidden) return false;
  const auto phone = demoRequestPhone(service, request);
  return !phone || !demoOwnsShop(service, *phone, shopId);
}

// The same for the goods item or offer `row` read: its listing's `hidden` at column `at`, its
// shop_id next.
bool demoMallHiddenFrom(LocalService& service, const RecordedRequest& request, const DemoStatement& row, int at) {
  return demoMallHiddenFrom(service, request, row.integer(at) != 0, row.text(at + 1));
}

}  // namespace

// The goods and offers, seeded (and a data directory of before imported) once.
void demoSeedMall(LocalService& service, DemoStore& store) {
  if (store.seeded("mall")) return;
  demoMallSeed(store);
  demoMallImport(service, store);
  store.markSeeded("mall");
}

Json demoGoodsItem(LocalService& service, const std::string& id) {
  const auto number = demoMallIdNumber(id);
  if (!number) return Json();
  auto row = demoStore(service).prepare("SELECT id, record, taken FROM goods WHERE id = :id");
  return row.bind(":id", *number).first() ? demoMallItem(row, true, false) : Json();
}

Json demoGoodsForSale(LocalService& service, const std::string& id) {
  const auto number = demoMallIdNumber(id);
  if (!number) return Json();
  auto row = demoStore(service).prepare(
      "SELECT id, record, taken FROM goods WHERE id = :id"
      " AND NOT EXISTS (SELECT 1 FROM goods_listings WHERE id = goods.id AND hidden = 1)");
  return row.bind(":id", *number).first() ? demoMallItem(row, true, false) : Json();
}

void demoGoodsTakeOne(LocalService& service, const std::string& id) {
  const auto number = demoMallIdNumber(id);
  if (!number) return;
  demoStore(service).prepare("UPDATE goods SET taken = taken + 1 WHERE id = :id").bind(":id", *number).run();
}

void demoGoodsGiveBackOne(LocalService& service, const std::string& id) {
  const auto number = demoMallIdNumber(id);
  if (!number) return;
  demoStore(service).prepare("UPDATE goods SET taken = taken - 1 WHERE id = :id").bind(":id", *number).run();
}

std::optional<std::string> demoOfferShop(LocalService& service, const std::string& id) {
  const auto number = demoMallIdNumber(id);
  if (!number) return std::nullopt;
  auto row = demoStore(service).prepare(
      "SELECT record FROM offers WHERE id = :id AND NOT EXISTS (SELECT 1 FROM offer_listings WHERE id = offers.id AND hidden = 1)");
  if (!row.bind(":id", *number).first()) return std::nullopt;
  return demoShopIdOf(row.json(0));
}

long long demoShopGoodsOnSale(LocalService& service, const std::string& shopId) {
  const auto shop = demoShopIdNumber(Json(demoShopId(service, shopId)));
  if (!shop) return 0;
  auto count = demoStore(service).prepare("SELECT count(*) FROM goods_listings WHERE shop = :shop");
  return count.bind(":shop", *shop).first() ? count.integer(0) : 0;
}

void installDemoMall(LocalService& service) {
  installDemoStore(service);

  // The fixed replies of single goods and offers in the call files would win over these routes.
  for (const char* path : {"/v2/api/commodity/online/301", "/v2/api/commodity/online/302", "/v2/api/commodity/o2o/201",
                           "/v2/api/commodity/o2o/202"}) {
    service.removeRoute("GET", path);
  }
  const auto facts = demoShopFacts(service);
  demoRouteForAnyone(service, "GET", "/v2/api/commodity/online", [&service, facts](const RecordedRequest& request) {
    const auto [size, offset] = demoMallPage(request);
    // A shop's own goods list narrows the mall's by "shopId". Goods of a shop consumers may not see
    // are in no list but that shop's, read by its owner.
    const auto shopId = request.queryValue("shopId");
    const std::string shop = shopId ? demoShopId(service, *shopId) : std::string();
    Json content = Json::array();
    if (shopId && demoMallHiddenFrom(service, request, demoShopHidden(service, shop), shop)) {
      return Reply::envelope({{"content", content}});
    }
    // (A shop is known by its id's number, as its goods name it: an id that reads as none has no
    // goods.)
    const auto number = demoShopIdNumber(Json(shop));
    if (shopId && !number) return Reply::envelope({{"content", content}});
    DemoStore& store = demoStore(service);
    auto rows = shopId ? store.prepare("SELECT g.id, g.record, g.taken FROM goods_listings l JOIN goods g ON g.id = l.id"
                                       " WHERE l.shop = :shop ORDER BY l.listed DESC LIMIT :size OFFSET :offset")
                       : store.prepare("SELECT g.id, g.record, g.taken FROM goods_listings l JOIN goods g ON g.id = l.id"
                                       " WHERE l.hidden = 0 ORDER BY l.listed DESC LIMIT :size OFFSET :offset");
    if (shopId) rows.bind(":shop", *number);
    rows.bind(":size", size).bind(":offset", offset);
    while (rows.step()) content.push_back(demoMallWithPictures(request, demoMallShown(*facts, demoMallItem(rows, true))));
    return Reply::envelope({{"content", content}});
  });
  demoRouteForAnyone(service, "GET", "/v2/api/commodity/online/*", [&service, facts](const RecordedRequest& request) {
    const auto number = demoMallIdNumber(request.path.substr(std::string("/v2/api/commodity/online/").size()));
    auto row = demoStore(service).prepare(
        "SELECT g.id, g.record, g.taken, coalesce(l.hidden, 0), g.shop_id FROM goods g LEFT JOIN goods_listings l ON l.id = g.id"
        " WHERE g.id = :id");
    if (!number || !row.bind(":id", *number).first() || demoMallHiddenFrom(service, request, row, 3)) {
      return Reply::envelope(nullptr, 0, "商品不存在");
    }
    return Reply::envelope(demoMallWithPictures(request, demoMallShown(*facts, demoMallItem(row, true))));
  });
  // Goods are released under an industry of the basic data, at any level of it.
  const std::vector<std::string> industries = demoBasicDataIds("/v2/api/resources/industry", "industrys");
  demoRouteForOwner(service, "POST", "/v2/api/commodity/online/launch",
                    {.where = DemoShopNamed::body, .key = "shopId", .audited = true},
                    [&service, industries](const RecordedRequest& request, const std::string&, const std::string& shopId) {
    const auto body = DemoBody::read(request, DemoBody::Kind::json,
                                     {demoText("descp"), demoOneOf("industryId", industries), demoDecimal("marketPrice"),
                                      demoDecimal("advicePrice"), demoId("shopId"), demoWithin(demoDigits("stock"), 0, kDemoStockMost),
                                      demoText("title"), demoTexts("images")});
    if (!body) return demoUnreadBodyReply();
    const std::vector<std::string> images = body->texts("images");
    if (images.empty()) return Reply::envelope(nullptr, 0, "宝贝信息不完整");
    // The release names its pictures by the keys the upload host gave; the goods show them by address.
    Json pictures = Json::array();
    for (const auto& key : images) {
      if (!demoIsUploadKey(key)) return Reply::envelope(nullptr, 0, "宝贝图片有误");
      pictures.push_back("/demo/uploads/" + key);
    }
    // The prices and the stock it gives must read as such, and are kept as texts; those it leaves
    // out are none.
    Json goods = body->values();
    for (const char* price : {"advicePrice", "marketPrice"}) {
      if (body->has(price) && !demoAmountFen(Json(body->text(price)))) return Reply::envelope(nullptr, 0, "宝贝价格有误");
    }
    if (body->has("stock")) {
      const auto stock = demoWholeCount(Json(body->text("stock")), kDemoStockMost);
      if (!stock) return Reply::envelope(nullptr, 0, "宝贝库存有误");
      goods["stock"] = std::to_string(*stock);
    }
    goods["price"] = goods.value("advicePrice", Json("0"));
    goods["ovbAmount"] = "0";
    goods["images"] = pictures;
    goods["image"] = pictures[0];
    goods["marketPrice"] = goods.value("marketPrice", Json("0"));
    goods["shop"] = demoMallPublisher(service, shopId);
    return demoMallPublished(demoStore(service), kDemoMallGoods, shopId, goods);
  });
  demoRouteForOwner(service, "POST", "/v2/api/commodity/o2o/launch",
                    {.where = DemoShopNamed::body, .key = "shopId", .audited = true},
                    [&service](const RecordedRequest& request, const std::string&, const std::string& shopId) {
    const auto body = DemoBody::read(request, DemoBody::Kind::json,
                                     {demoText("descp"), demoDay("endDate"), demoId("shopId"), demoDay("startDate"),
                                      demoWithin(demoDigits("stock"), 0, kDemoStockMost), demoText("title"), demoTexts("images"),
                                      demoBoolean("isSelectedPrivilege")});
    if (!body) return demoUnreadBodyReply();
    const std::vector<std::string> images = body->texts("images");
    if (images.empty()) return Reply::envelope(nullptr, 0, "活动信息不完整");
    const auto stock = body->has("stock") ? demoWholeCount(Json(body->text("stock")), kDemoStockMost) : std::optional<long long>(0);
    if (!stock) return Reply::envelope(nullptr, 0, "活动库存有误");
    const long long start = demoDayMillis(body->text("startDate")).value_or(0);
    const long long end = demoDayMillis(body->text("endDate"), true).value_or(0);
    if (start == 0 || end == 0 || start > end) return Reply::envelope(nullptr, 0, "活动日期有误");
    Json offer = Json::object();
    offer["title"] = body->text("title");
    offer["descp"] = body->text("descp");
    offer["stock"] = std::to_string(*stock);
    offer["price"] = "0.00";
    offer["promotionStartDate"] = std::to_string(start);
    offer["promotionEndDate"] = std::to_string(end + 999);
    Json pictures = Json::array();
    for (const auto& key : images) pictures.push_back("/demo/uploads/" + key);
    offer["images"] = pictures;
    offer["shop"] = demoMallPublisher(service, shopId);
    // With the shop's privilege the offer shows what the shop gives (demoMallOfferNow).
    const auto privilege = demoShopPrivilege(service, shopId);
    if (body->boolean("isSelectedPrivilege") && privilege && privilege->is_object()) {
      offer["privilege"] = Json{{"id", privilege->value("privilegeId", "")},
                                {"preferentialPolicy", privilege->value("privilegeContent", "")}};
    }
    return demoMallPublished(demoStore(service), kDemoMallOffers, shopId, offer);
  });
  demoRouteForAnyone(service, "GET", "/v2/api/commodity/o2o", [&service, facts](const RecordedRequest& request) {
    const auto [size, offset] = demoMallPage(request);
    auto rows = demoStore(service).prepare(
        "SELECT o.id, o.record FROM offer_listings l JOIN offers o ON o.id = l.id WHERE l.hidden = 0 ORDER BY l.listed DESC"
        " LIMIT :size OFFSET :offset");
    rows.bind(":size", size).bind(":offset", offset);
    Json content = Json::array();
    while (rows.step()) {
      content.push_back(demoMallWithPictures(request, demoMallShown(*facts, demoMallOfferNow(service, demoMallItem(rows, false)))));
    }
    return Reply::envelope({{"content", content}});
  });
  demoRouteForAnyone(service, "GET", "/v2/api/commodity/o2o/*", [&service, facts](const RecordedRequest& request) {
    const auto number = demoMallIdNumber(request.path.substr(std::string("/v2/api/commodity/o2o/").size()));
    auto row = demoStore(service).prepare(
        "SELECT o.id, o.record, coalesce(l.hidden, 0), o.shop_id FROM offers o LEFT JOIN offer_listings l ON l.id = o.id"
        " WHERE o.id = :id");
    if (!number || !row.bind(":id", *number).first() || demoMallHiddenFrom(service, request, row, 2)) {
      return Reply::envelope(nullptr, 0, "商品不存在");
    }
    return Reply::envelope(demoMallWithPictures(request, demoMallShown(*facts, demoMallOfferNow(service, demoMallItem(row, false)))));
  });
}

}  // namespace devservice
