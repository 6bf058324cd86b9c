/*
 * Reads the service's addresses from the configuration and decides whether a given address may be
 * used. Both sides of that decision go through originOf, which reduces a URL to scheme, host and
 * port, so they are compared in one normal form. allowedNow collects the permitted origins and
 * domains, and isAllowed accepts an exact origin or a host within a permitted domain. Text that
 * cannot be parsed is refused when checked and left out when it comes from the configuration.
 */
#include "api/RKServiceHosts.h"

#include "platform/foundation/Configuration.h"

#include <algorithm>
#include <cctype>

namespace {

// Area names for the refusal reason, indexed together with the fields array in isAllowed; both
// must keep the same order and length.
const char* const kAreas[] = {"api", "auth", "ad", "shop", "user", "app"};

std::string lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trimmed(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

bool hostCharacter(unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; }

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Where an address leads: scheme, host and port (the scheme's own when the address names none).
struct Origin {
  std::string scheme;
  std::string host;
  int port = 0;
  bool operator==(const Origin&) const = default;
};

// Absent when the text is no http or https URL with a plain host and port.
std::optional<Origin> originOf(const std::string& url) {
  size_t mark = url.find("://");
  if (mark == std::string::npos) return std::nullopt;
  Origin origin;
  origin.scheme = lower(url.substr(0, mark));
  if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
  origin.port = origin.scheme == "https" ? 443 : 80;
  size_t start = mark + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.empty()) return std::nullopt;

  std::string host = authority;
  std::string port;
  bool hasPort = false;
  if (authority.front() == '[') {
    // An IPv6 literal, kept with its brackets.
    size_t close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    std::string rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      hasPort = true;
    }
    std::string inner = host.substr(1, host.size() - 2);
    if (inner.empty() || !std::all_of(inner.begin(), inner.end(),
                                      [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; })) {
      return std::nullopt;
    }
  } else {
    // User info fails one of the two checks that follow: "u@h" has a character no host may have,
    // and "u:p@h" splits at its colon into host "u" and port "p@h", which is not all digits.
    if (size_t colon = authority.rfind(':'); colon != std::string::npos) {
      port = authority.substr(colon + 1);
      hasPort = true;
      host = authority.substr(0, colon);
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](unsigned char c) { return hostCharacter(c); })) {
      return std::nullopt;
    }
    // One closing dot is dropped, so that "a.example." compares equal to "a.example".
    if (host.back() == '.') host.pop_back();
    if (host.empty() || host.front() == '.' || host.find("..") != std::string::npos) return std::nullopt;
  }
  if (hasPort) {
    // The length test must come before stoi: with at most five digits the number cannot overflow
    // an int, and stoi cannot throw.
    if (!allDigits(port) || port.size() > 5 || std::stoi(port) > 65535) return std::nullopt;
    origin.port = std::stoi(port);
  }
  origin.host = lower(host);
  return origin;
}

// What the configuration allows. A text with "://" stands for its URL's origin alone; any other
// text is a domain that also covers its subdomains.
struct Allowed {
  std::vector<Origin> origins;
  std::vector<std::string> domains;
};

void addEntry(const std::string& entry, Allowed& allowed) {
  std::string text = trimmed(entry);
  if (text.find("://") != std::string::npos) {
    // An entry written as a URL that does not parse is dropped; it does not fall through to be
    // read as a domain.
    if (auto origin = originOf(text)) allowed.origins.push_back(*origin);
    return;
  }
  text = lower(text);
  while (!text.empty() && text.front() == '.') text.erase(text.begin());
  while (!text.empty() && text.back() == '.') text.pop_back();
  // A domain needs at least one dot: "cn" alone would allow half a country.
  if (text.find('.') == std::string::npos) return;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return hostCharacter(c); })) return;
  allowed.domains.push_back(text);
}

// Built anew from the configuration on each call, so no list has to be kept in step with it.
Allowed allowedNow() {
  Allowed allowed;
  Json service = foundation::Configuration::shared().value("service");
  if (!service.is_object()) return allowed;
  for (auto it = service.begin(); it != service.end(); ++it) {
    // The domain list has its own reading below. Each other text entry under "service",
    // "resources" included, adds its origin if it parses.
    if (it.key() == "allowedDomains") continue;
    if (!it.value().is_string()) continue;
    if (auto origin = originOf(trimmed(it.value().get<std::string>()))) allowed.origins.push_back(*origin);
  }
  Json extra = service.value("allowedDomains", Json());
  // A single text is taken as one entry and is not split at commas or blanks.
  if (extra.is_string()) {
    addEntry(extra.get<std::string>(), allowed);
  } else if (extra.is_array()) {
    for (const Json& entry : extra) {
      if (entry.is_string()) addEntry(entry.get<std::string>(), allowed);
    }
  }
  return allowed;
}

bool withinDomain(const std::string& host, const std::string& domain) {
  if (host == domain) return true;
  // The character before the suffix must be a dot. For domain "example.com" (11) and host
  // "badexample.com" (14) the index is 14 - 11 - 1 = 2, a "d", so the host is refused, while
  // "a.example.com" passes. The size test comes first so that the index cannot wrap below zero.
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

std::string RKServiceHosts::baseAddress(const std::string& area) {
  // Closing slashes go so that a path starting with "/" can follow without doubling them.
  std::string base = trimmed(foundation::Configuration::shared().text("service." + area));
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::shared_ptr<RKUrlModel> RKServiceHosts::builtInUrlModel() {
  auto set = std::make_shared<RKUrlModel>();
  set->setApi(baseAddress("api"));
  set->setAuth(baseAddress("auth"));
  set->setAd(baseAddress("ad"));
  set->setShop(baseAddress("shop"));
  set->setUser(baseAddress("user"));
  set->setApp(baseAddress("app"));
  return set;
}

std::string RKServiceHosts::resourcesTemplate() { return baseAddress("resources") + RKUrlModel::kPlaceholder; }

std::optional<std::string> RKServiceHosts::hostOf(const std::string& url) {
  auto origin = originOf(url);
  if (!origin) return std::nullopt;
  return origin->host;
}

bool RKServiceHosts::isAllowed(const std::string& url) {
  auto origin = originOf(url);
  if (!origin) return false;
  Allowed allowed = allowedNow();
  auto& origins = allowed.origins;
  // An exact match of scheme, host and port is enough by itself; the domain list is consulted only
  // when there is none.
  if (std::find(origins.begin(), origins.end(), *origin) != origins.end()) return true;
  // A host of an allowed domain must still be reached the way the service is: an http address or
  // another port would send the signed request somewhere else.
  bool sameWay = std::any_of(origins.begin(), origins.end(), [&](const Origin& configured) {
    return configured.scheme == origin->scheme && configured.port == origin->port;
  });
  if (!sameWay) return false;
  return std::any_of(allowed.domains.begin(), allowed.domains.end(),
                     [&](const std::string& domain) { return withinDomain(origin->host, domain); });
}

bool RKServiceHosts::isAllowed(const RKUrlModel& set, std::string* reason) {
  const std::optional<std::string>* fields[] = {&set.api(), &set.auth(), &set.ad(),
                                                &set.shop(), &set.user(), &set.app()};
  for (size_t i = 0; i < std::size(fields); ++i) {
    const auto& field = *fields[i];
    if (!field) continue;  // an area the set leaves out is served by the configured address
    // The fields hold templates, so each is cut down to its base before the check. The first
    // refusal ends the loop, and reason is left untouched when the whole set passes.
    if (!isAllowed(RKUrlModel::baseOfTemplate(*field))) {
      if (reason) *reason = kAreas[i];
      return false;
    }
  }
  return true;
}
