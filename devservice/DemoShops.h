#pragma once

#include "devservice/DemoBody.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The shops' table as the merchant's own routes change it (store edit, registration, deposits, ad
// releases); every other area reads shops through DemoSupport.h.
namespace devservice {

// The most characters a shop's name takes: the name counters of the registration and of the store
// data editor stop their button at 37.
inline constexpr std::size_t kDemoShopNameLongest = 36;
// A shop's place as the map pick gives it: its degrees of longitude (-180 to 180) and of latitude
// (-90 to 90), as text that may be below zero.
DemoField demoLongitude(std::string key);
DemoField demoLatitude(std::string key);

// The store record of the owned shop `storeId` as the merchant's detail carries it: the record,
// its audit state, its privileges, its balance and the answers it may still spend; absent for no
// such record.
std::optional<Json> demoShopRecord(LocalService& service, const std::string& storeId);
// Replaces the record's own fields (name, address, pictures, ...); counts, balance and privileges
// are changed by the calls below.
void demoShopSaveRecord(LocalService& service, const std::string& storeId, const Json& record);
// Replaces the shop's privilege (`coin`: its coin privilege) by `fields`, named as the plain
// privilege's ("preferentialPolicy", "privilegeEndTime", ...).
void demoShopSavePrivilege(LocalService& service, const std::string& storeId, bool coin, const Json& fields);
// A withdrawal of a shop's as its owner asked for it.
struct DemoShopWithdrawal {
  std::string phone;  // the owner's number
  long long fen = 0;
  std::string account, accountType, name;
};
// Takes the withdrawal's sum off the shop's balance and keeps the withdrawal, both or neither.
void demoShopWithdraw(LocalService& service, const std::string& storeId, const DemoShopWithdrawal& withdrawal);
// A new shop of the user of `phone` with `record` (its counts and privilege as a new shop's);
// returns its id, one no shop had or the ads name.
std::string demoShopRegister(LocalService& service, const std::string& phone, const Json& record);

// The answers the shop's released ads took since this database began (DemoAdRelease.cpp).
long long demoShopAnswersReleased(LocalService& service, const std::string& storeId);
// The answers the shop's paid deposits bought since this database began (DemoPayment.cpp).
long long demoShopAnswersBought(LocalService& service, const std::string& storeId);
// The unused answers the shop's taken-down ads gave back (DemoAdManager.cpp).
long long demoShopAnswersGivenBack(LocalService& service, const std::string& storeId);
// The answers the shop `storeId` may still spend: those it began with, less its released ads' caps,
// with those it bought and those its take-downs gave back; absent for no such store record.
std::optional<long long> demoShopAnswers(LocalService& service, const std::string& storeId);

// The file names of an earlier version's per-shop files of `area` ("<area>-shop-<id>.json") in
// the data directory, by shop id; empty without one.
std::vector<std::string> demoKeptShopsBefore(const std::string& area);

}  // namespace devservice
