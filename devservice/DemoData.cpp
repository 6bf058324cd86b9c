/*
 * Turns JSON files of canned replies into method, path and reply entries. A file goes through
 * read, which loads and decodes it, then parse, which splits each key, and parseReply, which
 * checks and copies each value. Nothing is shared between calls. One bad entry fails its whole
 * document, so a caller gets either a full list or none.
 */
#include "devservice/DemoData.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"

#include <fstream>
#include <sstream>

namespace devservice {

namespace {

// Returns false so that a check can record its message and give up in one statement; a null
// `error` drops the message.
bool fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// Fields are written as they are checked, so a failed call can leave `reply` half filled; parse
// then discards it.
bool parseReply(const std::string& key, const Json& value, Reply& reply, std::string* error) {
  if (!value.is_object()) return fail(error, "\"" + key + "\": the reply must be an object");
  if (auto it = value.find("status"); it != value.end()) {
    if (!it->is_number_integer() || it->get<int>() < 100 || it->get<int>() > 599) {
      return fail(error, "\"" + key + "\": \"status\" must be an HTTP status number");
    }
    reply.status = it->get<int>();
  }
  if (auto it = value.find("body"); it != value.end()) {
    reply.body = foundation::toJsonText(*it);
  }
  // Read after "body" so that the text wins when both are given, and before "contentType" so that
  // an explicit type still replaces text/plain.
  if (auto it = value.find("text"); it != value.end()) {
    if (!it->is_string()) return fail(error, "\"" + key + "\": \"text\" must be a text");
    reply.body = it->get<std::string>();
    reply.contentType = "text/plain; charset=utf-8";
  }
  if (auto it = value.find("contentType"); it != value.end()) {
    if (!it->is_string()) return fail(error, "\"" + key + "\": \"contentType\" must be a text");
    reply.contentType = it->get<std::string>();
  }
  if (auto it = value.find("headers"); it != value.end()) {
    if (!it->is_object()) return fail(error, "\"" + key + "\": \"headers\" must be an object");
    for (auto header = it->begin(); header != it->end(); ++header) {
      if (!header->is_string()) return fail(error, "\"" + key + "\": header values must be texts");
      reply.headers[header.key()] = header->get<std::string>();
    }
  }
  if (auto it = value.find("delay"); it != value.end()) {
    if (!it->is_number() || it->get<double>() < 0) {
      return fail(error, "\"" + key + "\": \"delay\" must be a number of seconds");
    }
    reply.delaySeconds = it->get<double>();
  }
  return true;
}

}  // namespace

std::filesystem::path DemoData::defaultFile() {
  return foundation::Bundle::resourceDirectory() / "demo" / "service.json";
}

std::vector<std::filesystem::path> DemoData::defaultFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With `ec`, a directory that can't be opened gives an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(defaultFile().parent_path(), ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory iteration has no guaranteed order.
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<std::vector<DemoData::Entry>> DemoData::read(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fail(error, "cannot read demo data " + file.string());
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto document = foundation::parseJson(buffer.str());
  if (!document) {
    fail(error, "demo data " + file.string() + " is not JSON");
    return std::nullopt;
  }
  // A local message lets the file's name be put before parse's own, even when the caller passed no
  // `error`.
  std::string problem;
  auto entries = parse(*document, &problem);
  if (!entries) fail(error, "demo data " + file.string() + ": " + problem);
  return entries;
}

std::optional<std::vector<DemoData::Entry>> DemoData::parse(const Json& document, std::string* error) {
  if (!document.is_object()) {
    fail(error, "the document must be an object");
    return std::nullopt;
  }
  std::vector<Entry> entries;
  for (auto it = document.begin(); it != document.end(); ++it) {
    const std::string& key = it.key();
    if (!key.empty() && key[0] == '_') continue;
    size_t space = key.find(' ');
    Entry entry;
    if (space != std::string::npos) {
      entry.method = key.substr(0, space);
      // Extra spaces are skipped: "GET   /a" gives "/a". With nothing after the space the path is
      // empty and refused below; substr would throw on npos.
      entry.path = key.substr(key.find_first_not_of(' ', space) == std::string::npos
                                  ? key.size()
                                  : key.find_first_not_of(' ', space));
    }
    // A key without a space leaves the method empty and fails here, as does a lowercase one such
    // as "get /a".
    bool methodOK = !entry.method.empty();
    for (char c : entry.method) methodOK = methodOK && ((c >= 'A' && c <= 'Z') || c == '*');
    if (!methodOK || entry.path.empty() || entry.path[0] != '/') {
      fail(error, "\"" + key + "\": keys are \"METHOD /path\"");
      return std::nullopt;
    }
    if (!parseReply(key, it.value(), entry.reply, error)) return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace devservice
