#pragma once

#include "devservice/DemoBody.h"
#include "devservice/LocalService.h"

#include <functional>
#include <optional>
#include <string>

// Routes of the demo that say where they are installed who may call them, and, where the method
// does not say it (a GET that changes the data, a POST that only reads), whether they change the
// service's data (Access). Every one of them first
// refuses, with nothing done, a request that brings a body of a type no signature covers (JSON and
// forms only; an upload's multipart body only where the upload token is asked), or a NUL in a name
// or value it decodes (a digest taken up to the NUL would prove a shorter call).
namespace devservice {

// Where a merchant's route names the shop it is about.
struct DemoShopNamed {
  enum Where { tail, query, body, found } where;
  // The query or JSON body key; for `tail`, the path's prefix before the shop id.
  const char* key;
  // For `found`: the shop the thing the request names belongs to (an ad's, by its id); empty when
  // there is no such thing.
  std::function<std::string(const RecordedRequest& request)> find = {};
  // What another user is answered; by default "店铺不存在".
  const char* notOwned = nullptr;
  // For `body`: the shape the app sends the key in, an id of the service; a key of another shape
  // or past an id's 18 digits is no shop named, and the call is refused as a body its route cannot
  // read.
  DemoShape shape = DemoShape::digits;
  // Whether the call is one the app lets a shop make only once it passed its audit (a deposit, an
  // ad, goods, an offer, either privilege): a shop under review ("0") or refused ("2") is answered
  // as the app's own gate tells it, after the owner is known and before anything of the call is
  // read or done; any other state, none included, passes as it does in the app.
  bool audited = false;
};

// Anyone: what is shared by nature (the feed, ad and store details, the mall, public pages).
void demoRouteForAnyone(LocalService& service, const std::string& method, const std::string& path,
                        std::function<Reply(const RecordedRequest& request)> handler,
                        std::optional<Access> access = std::nullopt);
// A signed user alone, whose number the handler gets; anyone else gets an expired login.
void demoRouteForUser(LocalService& service, const std::string& method, const std::string& path,
                      std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler,
                      std::optional<Access> access = std::nullopt);
// A signed user of a web page whose calls the app signs over one fixed text, whatever the call
// (`pageSource`: the love card's pages are signed over "webTest"); anyone else gets an expired login.
void demoRouteForPageUser(LocalService& service, const std::string& method, const std::string& path,
                          const std::string& pageSource,
                          std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler,
                          std::optional<Access> access = std::nullopt);
// A user by the upload token it was given, sent as the "token" part of a multipart body (the
// picture upload); the handler gets its number. Anyone else gets the upload host's "bad token".
void demoRouteForUploader(LocalService& service, const std::string& method, const std::string& path,
                          std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler,
                          std::optional<Access> access = std::nullopt);
// The owner of the shop the request names alone (the handler gets the number and the shop's store
// record id); no user gets an expired login, another user "店铺不存在".
void demoRouteForOwner(
    LocalService& service, const std::string& method, const std::string& path, DemoShopNamed named,
    std::function<Reply(const RecordedRequest& request, const std::string& phone, const std::string& shopId)> handler,
    std::optional<Access> access = std::nullopt);

// The shop id a request names where `named` says; empty when it names none.
std::string demoShopNamedIn(const DemoShopNamed& named, const RecordedRequest& request);

}  // namespace devservice
