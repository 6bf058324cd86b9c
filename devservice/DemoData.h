#pragma once

#include "devservice/LocalService.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

// Canned replies for running the app against the local service.
//
// The file is one JSON object. Each key is "METHOD path" (path exact, or a prefix ending in "*");
// each value is a reply object:
//   "status"      HTTP status, default 200
//   "body"        any JSON value, sent as its compact text (application/json)
//   "text"        a raw text body instead of "body"
//   "contentType" overrides the content type
//   "headers"     object of extra header texts
//   "delay"       seconds to wait before answering
// Top-level keys that begin with "_" are notes and are skipped.
class DemoData {
 public:
  struct Entry {
    std::string method;
    std::string path;
    Reply reply;
  };

  // The bundled demo file: resources/demo/service.json.
  static std::filesystem::path defaultFile();
  // Every bundled demo file (resources/demo/*.json), in name order; each area keeps its own file.
  static std::vector<std::filesystem::path> defaultFiles();
  // Absent, with `error` set, when the file is missing or any entry is malformed.
  static std::optional<std::vector<Entry>> read(const std::filesystem::path& file, std::string* error = nullptr);
  static std::optional<std::vector<Entry>> parse(const Json& document, std::string* error = nullptr);
};

}  // namespace devservice
