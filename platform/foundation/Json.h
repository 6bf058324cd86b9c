#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The dynamic value used everywhere above the platform layer.
using Json = nlohmann::json;

namespace foundation {

// Compact text of a value. Keys are kept sorted, so equal values give equal bytes.
std::string toJsonText(const Json& value);

// The compact text of a value for a log line: at most `maxBytes` bytes of it, cut between UTF-8
// characters, with "… (N bytes)" after a text that was cut.
std::string toJsonExcerpt(const Json& value, size_t maxBytes);

// How deep values from outside (replies, stored files, the command line, pages) may nest objects
// and arrays: far above anything the service sends, and low enough that copying, comparing and
// writing a value, which recurse, cannot run out of stack.
inline constexpr int kMaxJsonDepth = 256;

// Parses text; a malformed text, or one nesting deeper than kMaxJsonDepth, gives std::nullopt,
// never an exception.
std::optional<Json> parseJson(const std::string& text);
// Whether the text opens more than kMaxJsonDepth objects and arrays at once (outside strings).
bool nestsTooDeeply(const std::string& text);

// Foundation's lenient readers: a number or numeric text (and a boolean) read as the wanted kind.
// Anything else reads as false / 0.
bool boolValue(const Json& value);
long long integerValue(const Json& value);
double doubleValue(const Json& value);

// Text of a text or number value (a number in its plain decimal form); absent for anything else.
std::optional<std::string> stringValue(const Json& value);

// Plain decimal text of a number: 10, 1.5, 0.1; a boolean as 1 or 0.
std::string numberText(const Json& number);

}  // namespace foundation
