#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

// The entry checks that the goods and the offer release screens share, run over the record's
// dictionary before the preview opens.
namespace RKReleaseCheck {

inline constexpr const char* kNeedPicture = "至少选择一张图片";
inline constexpr const char* kIncomplete = "内容未填写完整";
inline constexpr const char* kTitleTooLong = "标题不能超过60个字";
inline constexpr int kTitleLimit = 60;

// The first fault as its toast, none when the preview may open: "images" asks for at least one
// chosen picture, "isSelectedPrivilege" is passed over, every other key must hold a non-empty
// text.
std::optional<std::string> firstFault(const Json& dictionary, bool anyPicture);

// Characters of a text as the user counts them (not bytes).
std::size_t characterCount(const std::string& text);

// The number a text starts with, the way the phone reads a typed number; 0 for none.
double floatValue(const std::string& text);
long long integerValue(const std::string& text);

}  // namespace RKReleaseCheck
