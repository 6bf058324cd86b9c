#pragma once

#include <functional>
#include <string>

// Diagnostic lines of the service layer. They name what happened and where (a host, a path), never
// a header, a body or anything of the stored login.
class RKLog {
 public:
  using Sink = std::function<void(const std::string& line)>;

  static void write(const std::string& line);
  // A request's address as log lines show it: without its query or fragment, and with every run
  // of seven or more digits (a phone number in a path) masked but for its first three and last
  // two digits.
  static std::string url(const std::string& url);
  // Replaces where lines go (standard error by default); an empty sink restores the default.
  static void setSink(Sink sink);
};
