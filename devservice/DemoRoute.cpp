/*
 * Wraps the handlers of the demo's routes in checks and registers the wrappers with the service,
 * along with the kind of caller and the access given at installation. At request time a wrapper
 * first applies the shared gate on body type and NUL characters, then finds the user by signature
 * or upload token where the route needs one. An owner's route goes on to find the named shop, its
 * owner and, if asked, its audit state. The first check that fails gives the reply, so a handler
 * runs only after all the checks of its wrapper passed.
 */
#include "devservice/DemoRoute.h"

#include "devservice/DemoSupport.h"

#include <optional>
#include <utility>

namespace devservice {

namespace {

// The search covers the string's whole length, where a C string function would stop at the very
// character looked for: a four-character value with the NUL at index 2 is caught there.
bool demoGateHasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Walks the parsed value to its full depth, object keys included, and stops at the first NUL
// found. Numbers, booleans and null hold no text and fall through to false.
bool demoGateJsonHasNul(const Json& value) {
  if (value.is_string()) return demoGateHasNul(value.get_ref<const std::string&>());
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (demoGateHasNul(it.key()) || demoGateJsonHasNul(it.value())) return true;
    }
  }
  if (value.is_array()) {
    for (const Json& item : value) {
      if (demoGateJsonHasNul(item)) return true;
    }
  }
  return false;
}

// Why the request is refused before its route sees it; absent when it passes. `upload`: the route
// takes a multipart body (covered by the upload token it carries) and no other.
std::optional<Reply> demoGateRefusal(const RecordedRequest& request, bool upload) {
  const std::string type = request.mediaType();
  // (A multipart body arrives as its parts.)
  if (!request.body.empty() || !request.parts.empty()) {
    // The two kinds of route accept disjoint types, so a form sent to an upload route is refused
    // just as multipart is elsewhere. A request with neither body nor parts skips this check
    // whatever type it declares.
    const bool typed = upload ? type == "multipart/form-data"
                              : type == "application/json" || type == "application/x-www-form-urlencoded";
    if (!typed) {
      Reply refusal = Reply::envelope(nullptr, 0,
                                      upload ? "不支持的请求内容类型，请以 multipart/form-data 发送"
                                             : "不支持的请求内容类型，请以 application/json 或 "
                                               "application/x-www-form-urlencoded 发送");
      refusal.status = 415;
      return refusal;
    }
  }
  bool nul = demoGateHasNul(request.path);
  // Names are searched as well as values, in the query and the form alike; once one NUL is found,
  // the rest are skipped by the short circuit.
  for (const auto* pairs : {&request.query, &request.form}) {
    for (const auto& [name, value] : *pairs) nul = nul || demoGateHasNul(name) || demoGateHasNul(value);
  }
  if (type == "application/json") {
    const auto json = request.jsonBody();
    nul = nul || demoGateHasNul(request.body) || (json && demoGateJsonHasNul(*json));
  }
  // A file's bytes are its own; the names and the other fields are values like any.
  for (const RecordedPart& part : request.parts) {
    // A part with an empty filename counts as a plain field and has its content searched; one with
    // a filename may hold NUL bytes in its content, as pictures do.
    nul = nul || demoGateHasNul(part.name) || demoGateHasNul(part.filename) ||
          (part.filename.empty() && demoGateHasNul(part.content));
  }
  if (nul) {
    Reply refusal = Reply::envelope(nullptr, 0, "请求的名称或值含有空字符（%00），未予处理");
    refusal.status = 400;
    return refusal;
  }
  return std::nullopt;
}

// What the app's gate answers a shop that has not passed its audit; absent for one that may go on.
std::optional<Reply> demoGateAuditRefusal(LocalService& service, const std::string& shopId) {
  const std::string audit = demoShopAudit(service, shopId);
  if (audit == "2") return Reply::envelope(nullptr, 0, "您的商家申请失败");
  if (audit == "0") return Reply::envelope(nullptr, 0, "您的商家申请正在审核中");
  return std::nullopt;
}

// The body key that names a shop: an id of the service, in the shape the app sends it.
DemoField demoShopKey(const DemoShopNamed& named) { return demoWithin(DemoField{named.key, named.shape}, 0, kDemoIdMost); }

}  // namespace

std::string demoShopNamedIn(const DemoShopNamed& named, const RecordedRequest& request) {
  switch (named.where) {
    case DemoShopNamed::tail: {
      const std::string prefix = named.key;
      // The path must be longer than the prefix, so a path that ends right after it names no shop.
      // With the prefix "/api/shop/" (10 characters), "/api/shop/42" gives "42".
      return request.path.size() > prefix.size() && request.path.compare(0, prefix.size(), prefix) == 0
                 ? request.path.substr(prefix.size())
                 : std::string();
    }
    case DemoShopNamed::query: return request.queryValue(named.key).value_or("");
    case DemoShopNamed::body: {
      const auto body = request.jsonBody();
      if (!body || !body->is_object() || !body->contains(named.key)) return "";
      const Json& value = (*body)[named.key];
      // The shape is tested before the value is turned into text, so a value that does not fit
      // reads as no shop named.
      if (!demoHasShape(demoShopKey(named), value)) return "";
      // A string is taken as it is because dump would keep its quotes; the number 42 and the
      // string "42" thus both give "42".
      return value.is_string() ? value.get<std::string>() : value.dump();
    }
    // Calling an empty std::function would throw, so a route set up without a finder names no shop
    // instead.
    case DemoShopNamed::found: return named.find ? named.find(request) : std::string();
  }
  return "";
}

void demoRouteForAnyone(LocalService& service, const std::string& method, const std::string& path,
                        std::function<Reply(const RecordedRequest& request)> handler, std::optional<Access> access) {
  // The closure owns the handler, since it runs long after this call has returned. The wrappers
  // below also hold the service by reference, so the service must outlive its routes.
  service.route(
      method, path,
      [handler = std::move(handler)](const RecordedRequest& request) {
        if (auto refused = demoGateRefusal(request, false)) return *refused;
        return handler(request);
      },
      Caller::anyone, access);
}

void demoRouteForUser(LocalService& service, const std::string& method, const std::string& path,
                      std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler,
                      std::optional<Access> access) {
  service.route(
      method, path,
      [&service, handler = std::move(handler)](const RecordedRequest& request) {
        if (auto refused = demoGateRefusal(request, false)) return *refused;
        const auto phone = demoRequestPhone(service, request);
        if (!phone) return demoNoUserReply();
        return handler(request, *phone);
      },
      Caller::user, access);
}

void demoRouteForPageUser(LocalService& service, const std::string& method, const std::string& path,
                          const std::string& pageSource,
                          std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler,
                          std::optional<Access> access) {
  service.route(
      method, path,
      [&service, pageSource, handler = std::move(handler)](const RecordedRequest& request) {
        if (auto refused = demoGateRefusal(request, false)) return *refused;
        // The page source is captured by copy because the caller's string may be gone by the time
        // a request arrives.
        const auto phone = demoRequestPhone(service, request, pageSource);
        if (!phone) return demoNoUserReply();
        return handler(request, *phone);
      },
      Caller::user, access);
}

void demoRouteForUploader(LocalService& service, const std::string& method, const std::string& path,
                          std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler,
                          std::optional<Access> access) {
  service.route(
      method, path,
      [&service, handler = std::move(handler)](const RecordedRequest& request) {
        if (auto refused = demoGateRefusal(request, true)) return *refused;
        const RecordedPart* token = request.part("token");
        // A missing token part and a token that yields no user end in the same 401, given as plain
        // JSON rather than in the envelope the other refusals use.
        const auto phone = token ? demoUploadTokenUser(service, token->content) : std::nullopt;
        if (!phone) return Reply::json({{"error", "bad token"}}, 401);
        return handler(request, *phone);
      },
      Caller::uploader, access);
}

// The closure keeps the key and the notOwned message as bare pointers, so both must live as long
// as the route, as string literals do.
void demoRouteForOwner(
    LocalService& service, const std::string& method, const std::string& path, DemoShopNamed named,
    std::function<Reply(const RecordedRequest& request, const std::string& phone, const std::string& shopId)> handler,
    std::optional<Access> access) {
  service.route(
      method, path,
      [&service, named = std::move(named), handler = std::move(handler)](const RecordedRequest& request) {
        if (auto refused = demoGateRefusal(request, false)) return *refused;
        Reply refusal;
        if (named.where == DemoShopNamed::body) {
          // A shop named with a value of another shape than the app sends is a body the route cannot read.
          const auto body = request.jsonBody();
          // Without this step a key of the wrong shape would read as an empty shop id and be
          // answered as a matter of ownership. It applies only when the request has a user;
          // otherwise control goes on to the owner check, which settles the refusal.
          if (body && body->is_object() && body->contains(named.key) &&
              !demoHasShape(demoShopKey(named), (*body)[named.key]) && demoRequestPhone(service, request)) {
            return demoUnreadBodyReply();
          }
        }
        const std::string shopId = demoShopNamedIn(named, request);
        const auto phone = demoShopOwnerOf(service, request, shopId, refusal);
        // The owner check fills in the refusal when it finds no owner. A 401 is kept even if the
        // route has its own notOwned message, so an expired login is not reported as a shop
        // problem; other refusals give way to that message when one is set.
        if (!phone) return refusal.status == 401 || !named.notOwned ? refusal : Reply::envelope(nullptr, 0, named.notOwned);
        if (named.audited) {
          if (auto refused = demoGateAuditRefusal(service, shopId)) return *refused;
        }
        // The checks above use the id as the request named it; the handler gets the one demoShopId
        // makes of it.
        return handler(request, *phone, demoShopId(service, shopId));
      },
      Caller::owner, access);
}

}  // namespace devservice
