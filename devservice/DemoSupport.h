#pragma once

#include "devservice/DemoBody.h"
#include "devservice/DemoData.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the stateful demo routes share: the bundled replies they start from, the upload keys they
// accept, and the files they keep their state in.
namespace devservice {

// The reply body a bundled demo file gives "METHOD path" (the last one when several do); null
// when none does.
Json demoBundledBody(const std::string& method, const std::string& path);
// A whole bundled demo document ("home.json" under resources/demo); an empty object when it is
// missing or is no object. Read once; it stays for the process.
const Json& demoDocument(const std::string& name);
// The entries of a bundled demo file, read once; null, with why, when it cannot be used.
const std::vector<DemoData::Entry>* demoBundledEntries(const std::filesystem::path& file, std::string* error);
// Whether `id` names a place of the demo's district list (the basic data the pickers match
// against), at any level; and whether it names an industry of its industry list.
bool demoIsDistrictId(const std::string& id);
bool demoIsIndustryId(const std::string& id);
// The ids of a basic-data list the demo serves at GET `path` (its reply's data[`list`]), at every
// level of a tree, in order; `key` names an entry's id (the distance list's is "distance").
std::vector<std::string> demoBasicDataIds(const char* path, const char* list, const char* key = "id");
// A key of this service's upload host: letters, digits and "-" only, at most 80 characters.
bool demoIsUploadKey(const std::string& key);
// What the service serves ("/demo/uploads/<key>", "/demo/images/...") is kept as its path and
// answered at the address it runs on, which a start on another port changes. The path of an address
// of this service on loopback, at whatever port it ran ("http://127.0.0.1:<port>/demo/..."), as
// kept before; any other text as it is.
std::string demoServedPath(const std::string& address);
// A kept path of this service (or an address of it at an earlier port) as an address on `host`,
// the Host a request reached; any other text as it is.
std::string demoServedAddress(const std::string& host, const std::string& kept);
// The file's bytes, its first `most` at most; empty when it cannot be read (missing, a folder, a
// pipe, a device, an error of the disk), and then `readable`, when given, is false.
std::string demoReadFile(const std::filesystem::path& file, bool* readable = nullptr,
                         std::size_t most = static_cast<std::size_t>(-1));
// What a request is answered when the database could not keep what it changed.
Reply demoKeepFailureReply();
// What a request that would change the data is answered when another program held the database
// past the wait (nothing of the request is kept).
Reply demoBusyReply();
// What a change is answered whose body its route cannot read (of another type than the route
// reads, no JSON object where it reads one, a value of a shape it cannot use, or any body where it
// reads none): a failure the app shows as it shows a failed save, nothing of the request kept.
Reply demoUnreadBodyReply();
// Whether a request brings a body: the one it sent, or for a GET, whose body the server leaves
// unread, one its head names.
bool demoBodySent(const RecordedRequest& request);
// A payment service's notice as the payment app sends it: a form of texts ("out_trade_no",
// "trade_status", "total_fee", "subject", "seller_id"); absent for a body of another kind or shape,
// or one of none of them, which its route answers "fail".
std::optional<DemoBody> demoPaymentNotice(const RecordedRequest& request);
// Whether the notice's "total_fee" is `fen`, the sum its payment waits for, to the fen: a notice of
// another sum, or of none, pays nothing.
bool demoNoticeIsOf(const DemoBody& notice, std::optional<long long> fen);
// The "data" of a successful envelope (status 1); absent otherwise.
std::optional<Json> demoReplyData(const Reply& reply);
// Whether a trade number an area gave the user of `phone` is paid, for the one route that tells a
// trade order's state (GET "/v2/api/trade/order/status", DemoPayment.cpp; a love card's:
// demoLoveCardPaid); absent for a number the area did not give that user.
std::optional<bool> demoBillTradePaid(LocalService& service, const std::string& phone, const std::string& number);   // DemoVisitOrders.cpp
std::optional<bool> demoGoodsTradePaid(LocalService& service, const std::string& phone, const std::string& number);  // DemoGoodsOrders.cpp

// Readers of the values an earlier version kept in files, for their one import: the value when it
// is of the kind and within the range; otherwise they throw, so that the import leaves out what
// holds it. The default range leaves room for the sums and counters the routes make of a number.
inline constexpr long long kDemoKeptLargest = 1'000'000'000'000'000;
long long demoKeptInteger(const Json& value, long long least = -kDemoKeptLargest, long long most = kDemoKeptLargest);
const std::string& demoKeptText(const Json& value);

// What the demo takes as an amount (a deposit, a bill and what pays it, a price, a privilege, a
// withdrawal), from zero to 9,999,999.99 yuan, the most the app's price fields take; in fen. Each
// kept row then holds at most this much, so that no sum or counter the demo keeps of them can
// overflow however many rows there are.
inline constexpr long long kDemoAmountMostFen = 999'999'999;
// The most goods or an offer the demo takes in stock: 999,999, as the app's release screens say.
inline constexpr long long kDemoStockMost = 999'999;
// The most coins a call names: as many as a purse and a bill's split read (the app offers the whole
// purse it was given), so that no coins the service keeps make the app's own payment unreadable.
inline constexpr long long kDemoCoinsMost = kDemoAmountMostFen;
// The side of a picture the pay screens ask for, in pixels: twice their cells' points (156, 120);
// no screen of the app is near 4096 pixels wide.
inline constexpr long long kDemoPictureSideMost = 4096;
// The payment platforms the app names: 0 Alipay (the one it pays with), 1 WeChat Pay.
inline constexpr long long kDemoPlatformMost = 1;
// `own` and the fields both pay screens (a bill's, a goods purchase's) send beside their own, with
// the values they take: the coins offered and deducted, the payment platform, the picture's size.
std::vector<DemoField> demoPayScreenFields(std::vector<DemoField> own);
// The largest discount a privilege gives, in hundredths: 9.99 (折, the share paid in tenths); the
// least is 0.01.
inline constexpr long long kDemoDiscountMost = 999;
// A decimal a request gives (a text, or a JSON number) in hundredths: digits, then at most two
// decimals after a point ("12", "12.5", "12.50"), from 0 to `most` hundredths. Absent for anything
// else: a sign, blanks, an exponent, "inf" or "nan", a third decimal, more than `most`, a value of
// another kind.
std::optional<long long> demoHundredths(const Json& value, long long most);
// An amount of yuan in fen, within kDemoAmountMostFen (demoHundredths).
std::optional<long long> demoAmountFen(const Json& value);
// A whole number a request gives (a text of digits, or a JSON integer) from 0 to `most`: fen, coins,
// goods in stock. Absent for anything else.
std::optional<long long> demoWholeCount(const Json& value, long long most);

// One money movement of a user, as the trading records show it.
struct DemoMovement {
  std::string type;   // "1" cash, "2" coins, "3" score
  std::string title;
  std::string fund;   // "+0.50", "-100.00", "-300"
  long long atMs = 0;  // 0: now, for a movement being added
  // The shop a bill's record names ("买单-<name>"), whose name is read as the records are shown;
  // empty for a record of no shop.
  std::string shopId = {};
};

// What go-to-shop bills of a user hold of its purse for a payment whose order ran out meanwhile
// (still waiting for the payment app's notice past the order's day), and the trading records that
// give it back ("退款-<shop>", at the order's expiry).
struct DemoHeldBack {
  long long balanceFen = 0;
  long long coins = 0;
  std::vector<DemoMovement> movements;
};
// What the bills of `phone` whose order ran out hold (DemoVisitOrders.cpp): the purse and its
// records read it as given back. With `settle` those orders end timed out holding nothing, and the
// caller keeps the sums and records (demoPurseMove does, before it changes the purse).
DemoHeldBack demoBillsRunOut(LocalService& service, const std::string& phone, bool settle);

// One user's purse as it stands in the demo's database: the cash balance (fen) that the wallet
// shows and pays out, and that a bill and a goods purchase spend; the coins a bill or a purchase
// may spend; what the user earned since joining the demo. The seeded user's starts with the
// seeded sums (and its earnings before the demo began, friends and records), a new user's at zero.
struct DemoPurse {
  bool seeded = false;
  long long balanceFen = 0;
  long long coins = 0;
  long long incomeFen = 0;  // earned (answers, rebates) since the start
};
// The purse of the user of `phone` (a registered number's: the routes ask only for those).
DemoPurse demoPurse(LocalService& service, const std::string& phone);
// What a change adds to a purse (negative: takes).
struct DemoPurseChange {
  long long balanceFen = 0;
  long long coins = 0;
  long long incomeFen = 0;
};
// Changes the purse of `phone` by `change` and adds `movements` to its trading records, in the
// transaction of the request being answered: it all stays or, when the request fails, none of it.
void demoPurseMove(LocalService& service, const std::string& phone, const DemoPurseChange& change,
                   const std::vector<DemoMovement>& movements = {});
// The trading records of `phone`, newest first (those of one instant in the order they were
// made); of one fund type only when `type` is not empty.
std::vector<DemoMovement> demoPurseMovements(LocalService& service, const std::string& phone, const std::string& type);
// What the user of `phone` earned on the demo's today (fen), as its trading records of that day
// show it: its answers' rewards, its rebates and its friends' income (a refund is no income).
long long demoPurseIncomeTodayFen(LocalService& service, const std::string& phone);

// Whether the love-card order numbered `number` of the user of `phone` is paid; absent for a number
// it never gave that user (DemoLoveCard.cpp).
std::optional<bool> demoLoveCardPaid(LocalService& service, const std::string& phone, const std::string& number);

// A user's earnings since joining (fen), as the wallet summary, the log-in record and the ranking
// show them: the seeded user's earnings before the demo began and what answers and rebates added
// since.
long long demoAccumulatedIncomeFen(const DemoPurse& purse);

// One of the seeded user's withdrawals before the demo began, as its withdrawal history shows it
// and (unless refused, which gave the sum back) its trading records and purse took it
// (DemoWallet.cpp).
struct DemoSeededWithdrawal {
  long long id = 0;
  long long fen = 0;
  std::string auditStatus;  // "0" under review, "1" paid out, "2" refused
  long long atMs = 0;
};
std::vector<DemoSeededWithdrawal> demoSeededWithdrawals();
// Why a withdrawal, a user's or a shop's, cannot go to the account and holder it names: none, or a
// masked account (one holding "*", as a record shows it to others), is no account to pay; absent
// when it can (DemoWallet.cpp).
std::optional<std::string> demoWithdrawalPayeeRefused(const std::string& account, const std::string& name);

// What the seeded user's goods orders took from his purse before the demo began, as his trading
// records show it: the coins each held, and those a cancelled one gave back (DemoGoodsOrders.cpp).
std::vector<DemoMovement> demoSeededGoodsOrderMovements();

// The name, address, phone and place of a shop as its row stands now, for the routes that show a
// shop: read as they answer, so an edit of the record shows everywhere at once.
struct DemoShopFacts {
  LocalService* service = nullptr;

  // Writes the shop's facts into `shown` under the keys given (none for a null key; the place only
  // when `place`); nothing for a shop the demo has no row of under `shopId` (or its other id).
  // With `logo`, the logo too where `shown` has one.
  void applyTo(const std::string& shopId, Json& shown, const char* address = "address", const char* phone = "phoneNo",
               bool place = true, const char* name = "name", bool logo = false);
};
std::shared_ptr<DemoShopFacts> demoShopFacts(LocalService& service);

// The demo world's shops, one row each in the demo's database (DemoShops.cpp), which every route
// reads as it answers (name, address, phone, place, logo, privilege and coin privilege), with the
// owner of each shop a user manages. The seeded user's shops (201..) and the shops users register
// have a store record, as the merchant's detail reply carries it, and an owner: the seeded shops
// are the seeded user's, a registered one that user's. The shops of merchants outside the demo,
// which only the ads and the mall name, have a record as their ads describe them and no owner: no
// merchant route answers for them. Where the seeded ads name a shop by another id (老街面馆 is shop
// 7 in the ads and 201 as a store record), that id leads to the same row.

// The number of the shop a value names: a text of digits, leading zeros and a fraction of zeros
// allowed ("0301", "301.0"), or a whole JSON number (301, 301.0), below 10^15; absent for anything
// else, which names no shop. Items, offers, bills and orders kept by earlier versions spell their
// shop's id in all of these ways; the database's listing of goods and offers reads it the same
// (DemoSchema.cpp).
std::optional<long long> demoShopIdNumber(const Json& id);
// The same number as plain digits ("301"); empty when the value names no shop.
std::string demoShopIdText(const Json& id);
// The shop an item, offer or goods record names (its "shop"'s id), as demoShopIdText reads it.
std::string demoShopIdOf(const Json& item);
// The store record id of a shop known by `shopId` (itself when it has no other), as plain digits
// when it reads as a number.
std::string demoShopId(LocalService& service, const std::string& shopId);
// Whether the user of `phone` owns the shop known by `shopId`.
bool demoOwnsShop(LocalService& service, const std::string& phone, const std::string& shopId);
// The user a request is from when that user owns the shop known by `shopId`; absent otherwise,
// and then `refusal` is what to answer: an expired login for no user, "店铺不存在" for another
// user's shop (a merchant sees no shop of another).
std::optional<std::string> demoShopOwnerOf(LocalService& service, const RecordedRequest& request,
                                           const std::string& shopId, Reply& refusal);
// The shops the user of `phone` owns, in the order of their ids.
std::vector<std::string> demoShopsOf(LocalService& service, const std::string& phone);
// Every shop some user owns, in the order of their ids.
std::vector<std::string> demoOwnedShops(LocalService& service);
// The other ids the ads give store records: other id -> store record id.
std::map<std::string, std::string> demoShopOtherIds(LocalService& service);
// Adds `fen` to the withdrawable balance of the shop known by `shopId` (or its other id), in the
// transaction of the request being answered; nothing for a shop the demo has no row of.
void demoShopCredit(LocalService& service, const std::string& shopId, long long fen);
// The shops the ads name, as the seed describes them (shop id -> record in the consumers' shape),
// made rows of the demo once: a shop that has a row under the id or its other id keeps it, which
// only takes what it lacks and the followers the ads count; the privileges of
// resources/demo/bill.json "_shops" then go to the shops that give none yet.
void demoSeedShops(LocalService& service, const std::map<std::string, Json>& named);
// The shop known by `shopId` as consumers see it: "id" (as asked), "name", "logo" (on `host`
// when the demo serves it), "phoneNo", "address", "latitude", "longitude", "industryId",
// "lastAuditAdTime" and "favoritedNum" (the followers its record counts), from its row as it
// stands; null when the demo has no row of it.
Json demoShopShown(LocalService& service, const std::string& shopId, const std::string& host);
// The one id a shop is followed under, whichever of its ids `shopId` spells ("0007", "7.0", the
// store record's 201 of the ads' 7): the id its ads name it by where they name it by another than
// its row's, else its row's number as plain digits. Absent for a shop the demo has no row of.
std::optional<std::string> demoShopFollowedId(LocalService& service, const std::string& shopId);
// Whether consumers see the shop known by `shopId`: a shop of a merchant outside the demo, a shop
// that passed its audit, or one the ads name by another id.
bool demoShopListed(LocalService& service, const std::string& shopId);
// Whether the shop known by `shopId` is one the demo has a row of and consumers may not see (a
// user's shop under review or refused): none of its goods, offers or bills reach them.
bool demoShopHidden(LocalService& service, const std::string& shopId);
// The audit state the row of the shop known by `shopId` holds ("0" under review, "1" approved, "2"
// refused, or what else it was kept with); empty when it holds none or the demo has no row of it.
std::string demoShopAudit(LocalService& service, const std::string& shopId);
// The privilege the shop known by `shopId` gives the demo's users at its till, as it stands now,
// so that the store detail, the mall's offers, the ad detail and the bills all show and apply the
// same. A record: "privilegeId", "privilegeContent" (the text users read), "privilegeScript",
// "privilegeType" "0" and its rule, "minimumYuan" with "rate" (the share paid, a discount) or
// "minusYuan" (a sum off), and "privilegeEndTime". With `coin`, the coin privilege, the same kind
// of record: what coins may pay of a bill ("privilegeType" "1"). Null when the shop gives none;
// absent for a shop the demo has no row of, or a shop outside the demo whose record says nothing
// of it (its ads and offers then show their own, its bills apply none).
std::optional<Json> demoShopPrivilege(LocalService& service, const std::string& shopId, bool coin = false);

// The users whose paid answers used a merchant ad's answers since the start, for every route of a
// service: its interested users beyond the seeded ones. The ad detail adds them when it pays an
// answer (DemoAdDetail.cpp); the ad manager counts and lists them (DemoAdManager.cpp).
void demoAdInterestAdd(LocalService& service, const std::string& merchantAdId, const std::string& phone, long long atMs);
// The users of the ad, oldest first: (number, ms).
std::vector<std::pair<std::string, long long>> demoAdInterested(LocalService& service, const std::string& merchantAdId);
long long demoAdInterestCount(LocalService& service, const std::string& merchantAdId);

// The demo's ads, one row each (DemoAds.cpp): what consumers read of an ad (its detail: title,
// pictures as paths, question, distance, its shop) and, for an ad a shop manages, what the ad
// manager lists of it. Where the seed names one ad by two ids (the consumers' 101, the ad manager's
// 301), the other id leads to the same row.
// The row's id of the ad known by `id` (`id` itself when it has no other).
std::string demoAdIdOf(LocalService& service, const std::string& id);
// The record of the ad known by `id` as consumers read it, pictures as paths; null when there is none.
Json demoAdRecord(LocalService& service, const std::string& id);

// Why the merchant ad `adId` is off line: "0" its merchant took it down, "1" its answers are used
// up, "2" its delivery ended; empty while it is on line. Absent for an ad no shop lists. Either id
// of an ad known by two leads to it (DemoAdManager.cpp).
std::optional<std::string> demoMerchantAdPullOff(LocalService& service, const std::string& adId);

// The number of the user the demo data starts with, whose records are seeded (the log-in reply
// of resources/demo). Every other number that registers is a new user with records of its own.
inline constexpr const char* kDemoSeededPhone = "13800138000";

// Whether a text passes the screens' own rules (RKAccountRules): a phone number, a verification
// code.
bool demoIsPhone(const std::string& text);
bool demoIsCode(const std::string& text);

// The number of the user a request is from, as the client names it: the phone of the "ak" header
// that every signed call sends (Base64 of "phone:timestamp:digest"). Absent when the header is
// missing or empty, names no registered number, was made for another request or at another time
// (demoSignedFor, demoSignedInTime), or its "signature" was not made with that user's token: such
// a request is no user's. A web page's calls are signed by the app over one text it names
// (`pageSource`, the same for every call of the page): their signature proves the user and the
// time alone.
std::optional<std::string> demoRequestPhone(LocalService& service, const RecordedRequest& request,
                                            const std::optional<std::string>& pageSource = std::nullopt);

// How far a signature's time may lie from the demo's clock, before or after it.
inline constexpr long long kDemoSignatureWindowMs = 10 * 60 * 1000;
// Whether the time of a signature (milliseconds since 1970 as decimal text) lies within
// kDemoSignatureWindowMs of the demo's clock (DemoSignature.cpp).
bool demoSignedInTime(const std::string& timestamp);
// Whether `digest`, the MD5 of the signing source that "ak" carries, is that of a source the app
// builds for this very request: the address it was sent to (scheme, Host and path) with its sorted
// query or form pairs, or with the bytes of its JSON body (DemoSignature.cpp).
bool demoSignedFor(const RecordedRequest& request, const std::string& digest);
// The number of the user whose upload token `token` is, as its token stands now (a password change
// or reset, or a log-out, ends it); absent for any other text (DemoProfile.cpp).
std::optional<std::string> demoUploadTokenUser(LocalService& service, const std::string& token);
// What a request of no registered user is answered: an expired login, which the client ends and
// asks to log in again.
Reply demoNoUserReply();

// The record of the user of `phone` as the log-in answers it (name, number, real-name mark and
// name, age from the birthday, ...); an empty object for a number that is not registered
// (DemoProfile.cpp).
Json demoUserRecord(LocalService& service, const std::string& phone);

// Notes the device a log-in or a registration names (the "phoneModel" and "phoneOs" its form sent)
// as one of the common devices of the user of `phone`, used now (DemoDevices.cpp).
void demoDeviceUsed(LocalService& service, const std::string& phone, const std::string& model, const std::string& os);

// The moment (seconds since 1970) the demo first ran on this data directory, kept there: seeded
// records still open (an order waiting for its bill) are dated from it, so every start shows
// the same times. Without a data directory, the first call's time.
long long demoFirstStart(LocalService& service);

// When the seeded records end (2026-11-28 10:00 in China): they have fixed dates before it, so
// they lie before anything the demo user does and read the same on every start.
inline constexpr long long kDemoSeedEndMs = 1795831200000;

// Milliseconds since 1970 of a "yyyy-MM-dd" day's midnight (or, with `lastSecond`, its last
// second) in this computer's zone, the zone the app shows dates in, so a day sent is the day shown
// back; absent for another text.
std::optional<long long> demoDayMillis(const std::string& day, bool lastSecond = false);
// Fen as yuan text with two decimals ("12.50").
std::string demoYuan(long long fen);
// A phone number as the demo shows it to others, masked as the app masks one: its first three
// characters, "xxxx", then the four from the eighth (an 11-digit number's last four). A text too
// short to keep seven characters is "xxxx" alone, never shown whole.
std::string demoMaskedPhone(const std::string& number);

// The counts shown beside lists, each the length of the list it opens, read from the area that
// answers that list, from the same rows.

// How many shops the user of `phone` follows and ads it likes, as its two lists show them
// (DemoAdDetail.cpp).
struct DemoUserMarks {
  long long followedShops = 0;
  long long likedAds = 0;
};
DemoUserMarks demoUserMarks(LocalService& service, const std::string& phone);
// The followers consumers see on the shop whose store record is `storeId`, as its store detail
// shows them; absent when the ads know the shop by no id (DemoAdDetail.cpp).
std::optional<std::string> demoStoreFollowers(LocalService& service, const std::string& storeId);
// How many go-to-shop orders the user of `phone` made, as its order list shows them
// (DemoVisitOrders.cpp).
long long demoGoToShopOrderCount(LocalService& service, const std::string& phone);
// The go-to-shop order the user of `phone` made last from the ad `adId` while it still waits for
// its bill or its payment; absent when there is none (DemoVisitOrders.cpp).
std::optional<std::string> demoOpenOrderFromAd(LocalService& service, const std::string& phone, const std::string& adId);
// How many of the shop's goods are on sale: its goods list's length (DemoMall.cpp).
long long demoShopGoodsOnSale(LocalService& service, const std::string& shopId);
// The goods `id` as the mall shows it, its stock less what purchases took; null when no goods have
// that id (DemoMall.cpp).
Json demoGoodsItem(LocalService& service, const std::string& id);
// The goods `id` as consumers may buy them: as demoGoodsItem, and null also when their shop is one
// consumers may not see (DemoMall.cpp).
Json demoGoodsForSale(LocalService& service, const std::string& id);
// Takes one of the goods `id` from its stock, in the request's transaction (DemoMall.cpp).
void demoGoodsTakeOne(LocalService& service, const std::string& id);
// Gives one of the goods `id` back to its stock, the one an order held and no longer does (a
// cancelled one), in the request's transaction (DemoMall.cpp).
void demoGoodsGiveBackOne(LocalService& service, const std::string& id);
// The id of the shop that gives the mall's in-shop offer `id`, as the offer names it; absent when
// no offer has that id, or its shop is one consumers may not see (DemoMall.cpp).
std::optional<std::string> demoOfferShop(LocalService& service, const std::string& id);
// How many orders the shop's consumption list (`consumed`) and its want-to-go list (`all`) hold
// as the merchant who sent `like` reads them (DemoVisitOrders.cpp).
struct DemoShopOrderCounts {
  long long consumed = 0;
  long long all = 0;
};
DemoShopOrderCounts demoShopOrderCounts(LocalService& service, const std::string& shopId, const RecordedRequest& like);


}  // namespace devservice
