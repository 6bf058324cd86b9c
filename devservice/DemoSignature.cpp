// What a signature proves besides its user: the request it was made for and the time it was made.
// The app signs the MD5 of a signing source that it builds from the address it sends to and the
// parameters it sends, and the time it signs at; "ak" carries both. The service builds the same
// source from the request as it arrived and compares. Where the request cannot tell two of the
// app's ways apart (a query the address carries of its own and the parameters appended to it, an
// absent and an empty parameter set, an address escaped before sending or not), each reading of
// it is tried: all of them are made of this request alone.
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Crypto.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

namespace {

using DemoSignaturePairs = std::vector<std::pair<std::string, std::string>>;

// The "&"-separated pieces of a query as sent (empty pieces left out).
std::vector<std::string> demoSignaturePieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('&', at), text.size());
    if (end > at) pieces.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return pieces;
}

// Pairs as the app had them before encoding (the service decoded them): a list's "key[]" is the
// list's key.
DemoSignaturePairs demoSignatureAppPairs(DemoSignaturePairs pairs) {
  for (auto& [key, value] : pairs) {
    if (key.size() > 2 && key.compare(key.size() - 2, 2, "[]") == 0) key.resize(key.size() - 2);
  }
  return pairs;
}

// The app's pairs: keys in ascending byte order, a list's items in ascending order too.
std::string demoSignatureSortedPairs(DemoSignaturePairs pairs) {
  std::sort(pairs.begin(), pairs.end());
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out += '&';
    out += key;
    out += '=';
    out += value;
  }
  return out;
}

// Every signing source the app could have built for this request.
std::vector<std::string> demoSignatureSources(const RecordedRequest& request) {
  std::vector<std::string> sources;
  const auto host = request.header("Host");
  if (!host || host->empty()) return sources;
  const std::string sentPath = request.target.substr(0, request.target.find('?'));
  std::vector<std::string> addresses{"http://" + *host + sentPath};
  if (request.path != sentPath) addresses.push_back("http://" + *host + request.path);
  const std::string mediaType = request.mediaType();
  const std::string query = request.rawQuery.empty() ? std::string() : "?" + request.rawQuery;

  for (const std::string& address : addresses) {
    if (!request.body.empty() && mediaType == "application/json") {
      // A JSON call signs the very bytes of its body after the address it was sent to.
      sources.push_back(address + query + "?" + request.body);
      continue;
    }
    if (!request.body.empty() && mediaType == "application/x-www-form-urlencoded") {
      sources.push_back(address + query + "?" + demoSignatureSortedPairs(demoSignatureAppPairs(request.form)));
      continue;
    }
    // Parameters in the query, after whatever query the address had of its own; none at all is
    // an absent set (the address alone) or an empty one (the address and "?").
    // (The service's decoded pairs are the sent pieces, one for one.)
    const std::vector<std::string> pieces = demoSignaturePieces(request.rawQuery);
    const DemoSignaturePairs decoded = demoSignatureAppPairs(request.query);
    if (decoded.size() != pieces.size()) return sources;
    for (std::size_t own = 0; own <= pieces.size(); ++own) {
      std::string url = address;
      DemoSignaturePairs pairs;
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i < own) {
          url += (i == 0 ? "?" : "&") + pieces[i];
        } else {
          pairs.push_back(decoded[i]);
        }
      }
      if (pairs.empty()) {
        sources.push_back(url);
        sources.push_back(url + "?");
      } else {
        sources.push_back(url + "?" + demoSignatureSortedPairs(pairs));
      }
    }
  }
  return sources;
}

}  // namespace

bool demoSignedInTime(const std::string& timestamp) {
  if (timestamp.empty() || timestamp.size() > 15 ||
      !std::all_of(timestamp.begin(), timestamp.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return false;
  }
  const long long at = std::stoll(timestamp);
  const long long now = demoNowMillis();
  return at >= now - kDemoSignatureWindowMs && at <= now + kDemoSignatureWindowMs;
}

bool demoSignedFor(const RecordedRequest& request, const std::string& digest) {
  for (const std::string& source : demoSignatureSources(request)) {
    if (foundation::Crypto::md5HexUpToFirstZero(source) == digest) return true;
  }
  return false;
}

}  // namespace devservice
