#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <optional>
#include <string>

namespace net {

// The cloud store's upload: puts a data buffer, authorised by an upload token, and answers with
// the key under which the store keeps it. A multipart form upload (fields "token", "key" when one
// is given, and "file") by POST to the root of the configured upload host, "service.upload". The
// store answers {"key": ..., "hash": ...} on success and {"error": ...} otherwise.
//
// Uploads go on after the CloudUpload that started them is gone, as the phone SDK's did; the
// completion always runs once, on the main thread.
class CloudUpload {
 public:
  // How an upload ended. statusCode is the HTTP status (0 when none arrived).
  struct ResponseInfo {
    int statusCode = 0;
    std::string error;  // empty on success
    bool isOK() const { return error.empty(); }
  };
  // On success key is the stored object's key and resp the store's whole reply; on failure key is
  // absent and resp null.
  using Completion = std::function<void(const ResponseInfo& info, const std::optional<std::string>& key,
                                        const Json& resp)>;

  // An absent key lets the store name the object.
  void putData(const std::string& data, const std::optional<std::string>& key, const std::string& token,
               Completion complete);

  // The address uploads go to: "service.upload" of the configuration, ending in "/".
  static std::string uploadURL();
};

}  // namespace net
