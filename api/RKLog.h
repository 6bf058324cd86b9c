#pragma once

#include <functional>
#include <string>

// Diagnostic lines of the service layer. They name what happened and where (a host, a path), never
// a header, a body or anything of the stored login.
class RKLog {
 public:
  using Sink = std::function<void(const std::string& line)>;

  static void write(const std::string& line);
  // Replaces where lines go (standard error by default); an empty sink restores the default.
  static void setSink(Sink sink);
};
