#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

// Readers of a record the demo kept (the JSON of a row: goods, an offer, a privilege, an ad, a
// shop, a user, a deposit, an order's address or payment) as the routes read it back. A row
// written by an earlier version may hold a value of another shape than this one writes (a number
// or a list where a text belongs, a text where an object does, no object at all): each read takes
// what it can and never throws, so that one such row costs what it holds, never a reply; what a
// reply passes on of such a record goes out in the shape the app reads it (demoRecordAs). (The
// one-time import of files of before reads with demoKeptText and demoKeptInteger instead, which
// throw, so that it leaves out what holds such a value.)
namespace devservice {

// The value under `key`; null when `record` is no object or has no such key.
const Json& demoRecordValue(const Json& record, std::string_view key);
// The text under `key`; `otherwise` when it is absent or no text.
std::string demoRecordText(const Json& record, std::string_view key, const std::string& otherwise = "");
// The object under `key`; an empty object when it is absent or no object.
const Json& demoRecordObject(const Json& record, std::string_view key);
// The whole JSON number under `key` within `least` to `most`; absent for anything else (a text, a
// fraction, a number out of the range).
std::optional<long long> demoRecordInteger(const Json& record, std::string_view key, long long least, long long most);

// The kinds of record the routes answer from what the demo keeps.
enum class DemoKept {
  goods,           // a goods item of the mall
  offer,           // an in-shop offer
  shop,            // a shop's record, and its shown fields
  privilege,       // a shop's privilege, as its row holds it
  ad,              // an ad as consumers read it
  adListed,        // what a list shows of an ad
  adManaged,       // what the ad manager lists of an ad
  adAnalysis,      // what the ad analysis adds of an ad
  interestedUser,  // a user an ad was seeded with as interested
  releasedAd,      // an ad a shop released
  user,            // a user's own record
  deposit,         // a shop's deposit
  address,         // a delivery address: its lines alone
  visitPayment,    // a go-to-shop order's payment
  visitPrivilege,  // a privilege a go-to-shop order applied
  visitShown,      // what a go-to-shop order shows beyond its columns
};

// `record` as replies answer it: every field the app reads of a record of `kind` in the shape the
// app reads it (fields it does not read as kept, absent ones absent); a record that is no object
// reads as an empty one. A well-formed record comes back as it is.
Json demoRecordAs(DemoKept kind, Json record);
// The objects of `list` as demoRecordAs answers them; anything else in it is left out, and what is
// no list reads as an empty one.
Json demoRecordsAs(DemoKept kind, const Json& list);

}  // namespace devservice
