#pragma once

#include <optional>
#include <string>

// How the consumer ad records read their marks and kinds, shared by the list row and the full ad.
namespace RKAdMarks {

// A mark text is true when, after leading blanks, a sign and leading zeros, it begins with a
// digit 1 to 9 or with Y, y, T or t ("1", "true", "yes"); empty and absent are false.
bool isTrue(const std::optional<std::string>& mark);
// The exact question text the service gives public-welfare ads.
bool isPublicWelfare(const std::optional<std::string>& questionTitle);
// Kind 1 (read as an integer) is the large-picture ad.
bool isLargePicture(const std::optional<std::string>& type);

}  // namespace RKAdMarks
