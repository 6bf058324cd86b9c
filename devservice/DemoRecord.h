#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

// Readers of a record the demo kept (the JSON of a row: goods, an offer, a privilege, an ad, a
// shop, a user, a deposit, an order's address or payment) as the routes read it back. A row
// written by an earlier version may hold a value of another shape than this one writes (a number
// or a list where a text belongs, a text where an object does, no object at all): each read takes
// what it can and never throws, so that one such row costs what it holds, never a reply. (The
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

}  // namespace devservice
