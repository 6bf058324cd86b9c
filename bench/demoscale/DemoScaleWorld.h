#pragma once

#include "bench/demoscale/DemoScaleClient.h"

#include <string>

// A demo world of many users, made over the service's HTTP API as the app makes each thing: the
// seeded merchant (13800138000, who owns 老街面馆) publishes a goods item with a large stock; then
// each user gets a code, registers and logs in, opens the ad of 老街面馆 and orders from it three
// times, pays the first bill through the payment app and buys the goods item (its first delivery
// address saved on the way), paid through the payment app too.
namespace DemoScaleWorld {

// The seeded merchant and its shop.
inline constexpr const char* kMerchantPhone = "13800138000";
inline constexpr const char* kMerchantPassword = "demo1234";
inline constexpr const char* kShopId = "201";
// The ad of 老街面馆 that the feed shows and its detail orders from.
inline constexpr const char* kShopAdId = "101";

// The number of the index-th user (0-based); none is the seeded user's.
std::string phoneOf(int index);
// The password every made user has.
inline constexpr const char* kUserPassword = "abc123";

// The log-in call of `phone` as the log-in screen sends it.
DemoScaleClient::Reply logIn(DemoScaleClient& client, const std::string& phone, const std::string& password);
// Logs `client` in (the token then signs its calls); false with the reply when it failed.
bool logInAs(DemoScaleClient& client, const std::string& phone, const std::string& password, std::string* error);

// The merchant's part: its goods item for the users to buy; the id of the item, empty on failure.
std::string publishGoods(DemoScaleClient& merchant, int stock, std::string* error);

// One user's whole part, on the client given (one thread); false with what failed.
bool makeUser(DemoScaleClient& client, int index, const std::string& goodsId, std::string* error);

// Makes users [0, count) on `threads` connections of the service at `baseURL`, telling progress
// on standard error; false with the first failure.
bool makeUsers(const std::string& baseURL, int count, int threads, const std::string& goodsId, std::string* error);

}  // namespace DemoScaleWorld
