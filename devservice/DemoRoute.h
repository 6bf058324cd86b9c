#pragma once

#include "devservice/LocalService.h"

#include <functional>
#include <string>

// Routes of the demo that say where they are installed who may call them.
namespace devservice {

// Where a merchant's route names the shop it is about.
struct DemoShopNamed {
  enum Where { tail, query, body } where;
  // The query or JSON body key; for `tail`, the path's prefix before the shop id.
  const char* key;
};

// Anyone: what is shared by nature (the feed, ad and store details, the mall, public pages).
void demoRouteForAnyone(LocalService& service, const std::string& method, const std::string& path,
                        std::function<Reply(const RecordedRequest& request)> handler);
// A signed user alone, whose number the handler gets; anyone else gets an expired login.
void demoRouteForUser(LocalService& service, const std::string& method, const std::string& path,
                      std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler);
// A signed user of a web page whose calls the app signs over one fixed text, whatever the call
// (`pageSource`: the love card's pages are signed over "webTest"); anyone else gets an expired login.
void demoRouteForPageUser(LocalService& service, const std::string& method, const std::string& path,
                          const std::string& pageSource,
                          std::function<Reply(const RecordedRequest& request, const std::string& phone)> handler);
// The owner of the shop the request names alone (the handler gets the number and the shop's store
// record id); no user gets an expired login, another user "店铺不存在".
void demoRouteForOwner(
    LocalService& service, const std::string& method, const std::string& path, DemoShopNamed named,
    std::function<Reply(const RecordedRequest& request, const std::string& phone, const std::string& shopId)> handler);

// The shop id a request names where `named` says; empty when it names none.
std::string demoShopNamedIn(const DemoShopNamed& named, const RecordedRequest& request);

}  // namespace devservice
