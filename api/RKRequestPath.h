#pragma once

#include <optional>
#include <string>
#include <vector>

// The one rule for values that a call puts into its request path (ids from replies, a push or a
// page script, a typed phone number). Each value becomes exactly one path segment, or exactly one
// value of the query that the path itself carries, so that no value can change which resource a
// request names, add a parameter or cut the rest off as a fragment. A value is percent-encoded as
// UTF-8, every byte but the unreserved ones ("/", "?", "#", "%" and "\" included); the HTTP layer
// sends that text as it is, so it is also exactly the text that is signed.
class RKRequestPath {
 public:
  // The failure text of a call whose value cannot be placed; such a call sends nothing.
  static constexpr const char* kRefusedMessage = "请求数据有误";

  // `value` as one path segment; absent for "", and for "." and "..", which name no segment of
  // their own (the HTTP layer resolves them away, ".." taking the segment before with it).
  static std::optional<std::string> segment(const std::string& value);
  // `value` as one value of a query pair; absent for "".
  static std::optional<std::string> queryValue(const std::string& value);
  // `pattern` with its "%@" places filled in order: a place before the pattern's "?" takes a
  // segment, a place after it a query value. Places without a value stay as they are. With
  // `escapeFixed` the pattern's own text is escaped as escapedURL does; the values keep their
  // encoding. Absent when a value is refused.
  static std::optional<std::string> fill(const std::string& pattern, const std::vector<std::string>& values,
                                         bool escapeFixed = false);
  // A whole URL percent-escaped as UTF-8, keeping the characters that give a URL its parts
  // ("#" is escaped: kept, it would cut off what follows as a fragment that is never sent).
  static std::string escapedURL(const std::string& url);
};
