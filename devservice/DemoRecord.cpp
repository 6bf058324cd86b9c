/*
 * Looks up single fields in JSON records without throwing when they are missing or of the wrong
 * type, and brings whole records into fixed shapes described by constant tables. A caller names a
 * kind of record, which selects a table; each listed field the record holds is then checked,
 * converted, emptied or removed. Nested objects and lists go through the same steps with their own
 * tables, so the shaping calls itself as deep as the tables nest. Listed fields that are absent
 * are not added, and unlisted ones stay as they came, except in a single address. There is no
 * changing shared state: the tables and the two fallback values are constant.
 */
#include "devservice/DemoRecord.h"

#include "devservice/DemoSupport.h"

#include <algorithm>
#include <span>
#include <utility>

namespace devservice {

namespace {

// One null shared by all failed lookups, so that they can return a reference without a copy. It is
// allocated once and never freed, which keeps that reference valid even while other static objects
// are being destroyed at exit.
const Json& demoRecordNull() {
  static const Json* const none = new Json();
  return *none;
}

}  // namespace

// The reference points into `record` itself when the key is found, so it must not outlive the
// record or a change to it; a temporary record must not be passed if the result is kept. A missing
// key, a stored null and a record that is no object all look the same to the caller.
const Json& demoRecordValue(const Json& record, std::string_view key) {
  if (!record.is_object()) return demoRecordNull();
  const auto found = record.find(key);
  return found != record.end() ? *found : demoRecordNull();
}

// The fallback stands in for a missing field and for one of another type, such as the number 5. A
// stored empty text is still a text and is returned as "", not replaced by `otherwise`.
std::string demoRecordText(const Json& record, std::string_view key, const std::string& otherwise) {
  const Json& value = demoRecordValue(record, key);
  return value.is_string() ? value.get<std::string>() : otherwise;
}

// Gives an object in every case, so lookups can be chained without checking each step. The shared
// empty object is returned for anything else, and the lifetime rule of demoRecordValue holds here
// too.
const Json& demoRecordObject(const Json& record, std::string_view key) {
  static const Json* const empty = new Json(Json::object());
  const Json& value = demoRecordValue(record, key);
  return value.is_object() ? value : *empty;
}

// Both bounds are inclusive: with 1 and 10, the numbers 1 and 10 pass while 0 and 11 give nothing.
// Digits in a text, and a number stored as floating point such as 5.0, are not taken as integers.
std::optional<long long> demoRecordInteger(const Json& record, std::string_view key, long long least, long long most) {
  const Json& value = demoRecordValue(record, key);
  // Unsigned values must be handled first, because is_number_integer is true for them as well.
  // Read straight as long long, 18446744073709551615 would turn into -1 and could pass the range
  // check.
  if (value.is_number_unsigned()) {
    const auto number = value.get<unsigned long long>();
    // The cmp functions compare by mathematical value. A plain comparison would convert a negative
    // bound to unsigned, so a `least` of -1 would become the largest number and refuse nearly
    // everything. Once past this line the number is at most `most`, so the cast below cannot
    // overflow.
    if (std::cmp_greater(number, most) || std::cmp_less(number, least)) return std::nullopt;
    return static_cast<long long>(number);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<long long>();
  if (number < least || number > most) return std::nullopt;
  return number;
}

namespace {

// The shape the app reads a field of a reply in.
enum class DemoKeptKind {
  text,     // a text; anything else reads as "" (a number too: the digits it was written as are lost)
  sum,      // yuan: a text that reads as a sum (or is empty) as kept, a JSON number that does as its
            // yuan ("9.90"); anything else is none, the field left out
  count,    // a whole count: digits (or an empty text) as kept, a JSON whole number as its digits;
            // anything else none
  number,   // a JSON number; anything else none
  object,   // an object, its fields in their shapes; anything else {}
  shopId,   // a shop's id: a text as kept, a JSON number that names a shop as that id's digits
            // (the shop is known by its id's number); anything else ""
  texts,    // a list of texts: the texts of a list; anything else []
  records,  // a list of objects: the objects of a list, each in its shape; anything else []
};
// One row of a shape table. `fields` does not own its rows but points at another constant table,
// which therefore has to be declared above the one that uses it. It stays empty for kinds without
// inner fields.
struct DemoKeptField {
  std::string_view key;
  DemoKeptKind kind;
  std::span<const DemoKeptField> fields = {};  // of an object, or of each of a list's
};

using K = DemoKeptKind;
using F = DemoKeptField;

// The shop an item carries, and a privilege it shows.
constexpr F kItemShop[] = {{"id", K::shopId},         {"name", K::text},     {"phoneNo", K::text},   {"address", K::text},
                           {"industryId", K::text}, {"latitude", K::text}, {"longitude", K::text}, {"logo", K::text}};
constexpr F kItemPrivilege[] = {{"id", K::text}, {"privilegeName", K::text}, {"preferentialPolicy", K::text},
                                {"preferentialContentType", K::text}, {"expirationDescp", K::text}};
// Price fields are sums and `ovbAmount` is a whole count, but `stock` is a text: a stock stored as
// the number 3 reads as "", not "3".
constexpr F kGoods[] = {{"id", K::text},         {"title", K::text},         {"descp", K::text},
                        {"price", K::sum},       {"ovbAmount", K::count},    {"marketPrice", K::sum},
                        {"expressPrice", K::sum}, {"stock", K::text},        {"image", K::text},
                        {"images", K::texts},     {"privilege", K::object, kItemPrivilege}, {"shop", K::object, kItemShop}};
constexpr F kOffer[] = {{"id", K::text},          {"title", K::text},       {"descp", K::text},
                        {"price", K::sum},        {"marketPrice", K::sum},  {"stock", K::text},
                        {"promotionStartDate", K::text}, {"promotionEndDate", K::text}, {"images", K::texts},
                        {"privilege", K::object, kItemPrivilege}, {"shop", K::object, kItemShop}};
// A shop's industry and district as its detail names them.
constexpr F kNamed[] = {{"id", K::text}, {"name", K::text}};
// The shop's own `id` is a plain text here, unlike in kItemShop, where a number is also accepted
// and turned into its digits.
constexpr F kShop[] = {
    {"id", K::text},           {"name", K::text},          {"logo", K::text},          {"phoneNo", K::text},
    {"registNo", K::text},     {"artificialPerson1", K::text}, {"artificialPerson2", K::text}, {"businessLicense", K::text},
    {"longitude", K::text},    {"latitude", K::text},      {"address", K::text},       {"proposerName", K::text},
    {"proposerPhone", K::text}, {"contacts", K::text},     {"contactPhone", K::text},  {"auditDescp", K::text},
    {"auditTime", K::text},    {"favoritedNum", K::text},  {"level", K::text},         {"recommendeCode", K::text},
    {"logoKey", K::text},      {"artificialPerson1Key", K::text}, {"artificialPerson2Key", K::text},
    {"businessLicenseKey", K::text}, {"industryId", K::text}, {"lastAuditAdTime", K::text}, {"website", K::text},
    {"auditStatus", K::text},  {"pullOnAdvertisingNum", K::text}, {"shopTradeBalance", K::text},
    {"industry", K::object, kNamed}, {"district", K::object, kNamed}};
// What a privilege gives: the least bill it takes, and the sum it takes off or the discount.
constexpr F kPreferential[] = {{"fullPrice", K::sum}, {"reductionPrice", K::sum}, {"discount", K::sum}};
constexpr F kPrivilege[] = {{"preferentialPolicy", K::text}, {"privilegeStartTime", K::text}, {"privilegeEndTime", K::text},
                            {"privilegeType", K::text},      {"preferentialContentType", K::text}, {"privilegeId", K::text},
                            {"privilegeScript", K::text},    {"preferential", K::object, kPreferential}};
constexpr F kAdPrivilege[] = {{"id", K::text}, {"privilegeName", K::text}, {"preferentialPolicy", K::text},
                              {"expirationDescp", K::text}};
// `questionAnswer` has to be a JSON number. Given as a text such as "2", it is removed from the
// record, not converted.
constexpr F kAd[] = {{"id", K::text},          {"type", K::text},          {"title", K::text},
                     {"image", K::text},       {"thumbnail", K::text},     {"descp", K::text},
                     {"promotionStartDate", K::text}, {"promotionEndDate", K::text}, {"state", K::text},
                     {"categoryId", K::text},  {"website", K::text},       {"questionTitle", K::text},
                     {"questionAnswer", K::number}, {"questionOption1", K::text}, {"questionOption2", K::text},
                     {"questionOption3", K::text}, {"questionOption4", K::text}, {"shareUrl", K::text},
                     {"canPlaceOrder", K::text}, {"relatedOrderId", K::text}, {"favoritedNum", K::text},
                     {"visitedNum", K::text},  {"distance", K::text},      {"distanceText", K::text},
                     {"shopName", K::text},    {"shop", K::object, kItemShop}, {"privilege", K::object, kAdPrivilege},
                     {"ovbPrivilege", K::object, kAdPrivilege}};
constexpr F kAdListed[] = {{"id", K::text},        {"title", K::text},       {"descp", K::text},        {"image", K::text},
                           {"type", K::text},      {"shopName", K::text},    {"distance", K::text},     {"distanceText", K::text},
                           {"visitedNum", K::text}, {"favoritedNum", K::text}, {"parentIndustryId", K::text},
                           {"industryId", K::text}, {"expired", K::text},    {"questionTitle", K::text}};
// `type` is a number here and in kReleasedAd, but a text in kAd and kAdListed, so a row cannot
// simply be copied between these tables.
constexpr F kAdManaged[] = {{"id", K::text},       {"title", K::text},       {"descp", K::text},        {"image", K::text},
                            {"startDate", K::text}, {"endDate", K::text},     {"maxInterestNum", K::text},
                            {"interestedNum", K::text}, {"pullOffType", K::text}, {"state", K::text},
                            {"auditStatus", K::text}, {"auditDescp", K::text}, {"auditTime", K::text},
                            {"promotionStartDate", K::text}, {"promotionEndDate", K::text}, {"type", K::number}};
constexpr F kAdAnalysis[] = {{"endDate", K::text},   {"favoritedNum", K::text}, {"id", K::text},
                             {"image", K::text},     {"maxInterestNum", K::text}, {"preferentialPolicy", K::text},
                             {"privilegeEndTime", K::text}, {"privilegeId", K::text}, {"privilegeStartTime", K::text},
                             {"privilegeType", K::text}, {"promotionEndDate", K::text}, {"promotionStartDate", K::text},
                             {"startDate", K::text}, {"title", K::text}};
constexpr F kInterestedUser[] = {{"id", K::text}, {"name", K::text}, {"head", K::text}, {"mobileNo", K::text},
                                 {"favoriteTime", K::text}};
constexpr F kReleasedAd[] = {{"title", K::text},        {"descp", K::text},          {"image", K::text},
                             {"imageForList", K::text}, {"matchRange", K::text},     {"matchSex", K::text},
                             {"matchMinAge", K::text},  {"matchMaxAge", K::text},    {"matchSalary", K::text},
                             {"matchInterests", K::text}, {"startDate", K::text},    {"endDate", K::text},
                             {"startEndDate", K::text}, {"maxInterestNum", K::text}, {"interestedNum", K::text},
                             {"pullOffType", K::text},  {"state", K::text},          {"auditStatus", K::text},
                             {"auditDescp", K::text},   {"promotionStartDate", K::text}, {"promotionEndDate", K::text},
                             {"type", K::number},       {"preId", K::text},          {"shop", K::object, kNamed}};
constexpr F kWork[] = {{"id", K::text}, {"name", K::text}, {"listIcon", K::text}};
constexpr F kUser[] = {{"id", K::text},       {"username", K::text},  {"name", K::text},    {"mobileNo", K::text},
                       {"registerTime", K::text}, {"sex", K::text},   {"birthday", K::text}, {"constellation", K::text},
                       {"salary", K::text},   {"head", K::text},      {"level", K::text},   {"score", K::text},
                       {"interests", K::text}, {"workId", K::text},   {"userNature", K::text}, {"realName", K::text},
                       {"work", K::object, kWork}};
constexpr F kDeposit[] = {{"title", K::text}, {"descp", K::text}, {"notifyUrl", K::text}, {"totalFee", K::sum},
                          {"target", K::text}, {"paymentPlatform", K::number}};
// This table is also the full list of what a single address may hold: demoRecordAs erases any
// field without a row here, so a new address field needs one.
constexpr F kAddress[] = {{"id", K::text},       {"receiverName", K::text}, {"mobileNo", K::text},
                          {"district", K::text}, {"detailAddress", K::text}, {"postcode", K::text}};
constexpr F kVisitPrivilege[] = {{"privilegeId", K::text}, {"privilegeContent", K::text}, {"privilegeDiscount", K::sum},
                                 {"privilegeType", K::text}};
constexpr F kVisitPayment[] = {{"orderAmount", K::sum},          {"ovbDeduction", K::count},
                                {"userAccountDeduction", K::sum}, {"thirdPaymentAmount", K::sum},
                                {"totalRebates", K::sum},         {"orderStatus", K::text},
                                {"finishTime", K::text},          {"privilegeInfos", K::records, kVisitPrivilege}};
constexpr F kVisitShown[] = {{"shopName", K::text}, {"userName", K::text}, {"userMobile", K::text}, {"advertisingTitle", K::text}};

// The switch has no default, which lets a compiler warn when a new kind lacks a case.
std::span<const F> demoKeptShape(DemoKept kind) {
  switch (kind) {
    case DemoKept::goods: return kGoods;
    case DemoKept::offer: return kOffer;
    case DemoKept::shop: return kShop;
    case DemoKept::privilege: return kPrivilege;
    case DemoKept::ad: return kAd;
    case DemoKept::adListed: return kAdListed;
    case DemoKept::adManaged: return kAdManaged;
    case DemoKept::adAnalysis: return kAdAnalysis;
    case DemoKept::interestedUser: return kInterestedUser;
    case DemoKept::releasedAd: return kReleasedAd;
    case DemoKept::user: return kUser;
    case DemoKept::deposit: return kDeposit;
    case DemoKept::address: return kAddress;
    case DemoKept::visitPayment: return kVisitPayment;
    case DemoKept::visitPrivilege: return kVisitPrivilege;
    case DemoKept::visitShown: return kVisitShown;
  }
  // Reached only by a value that is none of the cases. An empty shape checks no field, so an
  // object shaped with it comes back unchanged.
  return {};
}

// Declared ahead because shaping a record and shaping a value call each other. The depth is
// bounded by how far the tables nest, not by how deep the data goes.
Json demoRecordShaped(Json record, std::span<const DemoKeptField> shape);

// The value of `field` in its shape; absent for none.
std::optional<Json> demoKeptValue(const F& field, const Json& value) {
  // Only a sum, a count and a number can come out absent, which makes the caller drop the field.
  // The other kinds always give a value, if need be an empty one.
  switch (field.kind) {
    case K::text:
      return value.is_string() ? value : Json("");
    case K::sum: {
      const auto fen = demoAmountFen(value);
      // An empty text is kept as a field left blank; null, a list or a text that is no sum gives
      // none.
      if (!fen) return value == Json("") ? std::optional<Json>(value) : std::nullopt;
      // A text stays exactly as written, so "9.9" is not rewritten as "9.90". The JSON number 9.9
      // is 990 fen and becomes "9.90".
      return value.is_string() ? value : Json(demoYuan(*fen));
    }
    case K::count: {
      const auto count = demoWholeCount(value, kDemoAmountMostFen);
      if (!count) return value == Json("") ? std::optional<Json>(value) : std::nullopt;
      return value.is_string() ? value : Json(std::to_string(*count));
    }
    case K::shopId:
      return value.is_string() ? value : Json(demoShopIdText(value));
    case K::number:
      return value.is_number() ? std::optional<Json>(value) : std::nullopt;
    case K::object:
      return value.is_object() ? demoRecordShaped(value, field.fields) : Json::object();
    case K::texts: {
      Json texts = Json::array();
      if (value.is_array()) {
        for (const Json& each : value) {
          // Entries that are no text are left out, not blanked, so later ones move up: ["a", 3,
          // "b"] becomes ["a", "b"].
          if (each.is_string()) texts.push_back(each);
        }
      }
      return texts;
    }
    case K::records: {
      Json records = Json::array();
      if (value.is_array()) {
        for (const Json& each : value) {
          // An object stays in the list even when its shaping removes fields, so only entries that
          // are no object shorten it.
          if (each.is_object()) records.push_back(demoRecordShaped(each, field.fields));
        }
      }
      return records;
    }
  }
  return std::nullopt;
}

// `record` with each field of `shape` it holds in its shape; {} for no object.
Json demoRecordShaped(Json record, std::span<const DemoKeptField> shape) {
  if (!record.is_object()) return Json::object();
  // The loop runs over the table, not the record. For goods holding price 9.9, stock 3 and an
  // unlisted note, the price becomes "9.90", the stock "" and the note is untouched.
  for (const F& field : shape) {
    const auto found = record.find(field.key);
    if (found == record.end()) continue;
    if (auto value = demoKeptValue(field, *found)) {
      *found = std::move(*value);
    } else {
      // Erasing is fine here because `found` is looked up anew for each field and not used again
      // after this.
      record.erase(found);
    }
  }
  return record;
}

}  // namespace

Json demoRecordAs(DemoKept kind, Json record) {
  Json shaped = demoRecordShaped(std::move(record), demoKeptShape(kind));
  // An address is its lines and nothing else.
  if (kind == DemoKept::address) {
    const auto shape = demoKeptShape(kind);
    // The iterator moves on by std::next only when the field is kept. After an erase it takes the
    // returned position, since the erased one is no longer valid.
    for (auto it = shaped.begin(); it != shaped.end();) {
      const bool line = std::any_of(shape.begin(), shape.end(), [&](const F& field) { return field.key == it.key(); });
      it = line ? std::next(it) : shaped.erase(it);
    }
  }
  return shaped;
}

Json demoRecordsAs(DemoKept kind, const Json& list) {
  // The list is treated as the value of a made-up field, whose empty key is not read there. Taking
  // the result without a check relies on the records kind always giving an array, [] when `list`
  // is no array.
  return *demoKeptValue(F{"", K::records, demoKeptShape(kind)}, list);
}

}  // namespace devservice
