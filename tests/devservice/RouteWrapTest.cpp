// A route can be wrapped by one that answers through what was scripted before it.
#include "devservice/LocalService.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace routewraptest {

using devservice::RecordedRequest;
using devservice::Reply;

class RouteWrapTest : public testsupport::ServiceTest {
 protected:
  std::string get(const std::string& path) {
    httplib::Client c("127.0.0.1", service().port());
    c.set_keep_alive(false);
    auto res = c.Get(path);
    return res ? res->body : std::string("<none>");
  }
};

TEST_F(RouteWrapTest, AHandlerOrAFixedReplyIsHandedOverAndNothingIsEmpty) {
  EXPECT_FALSE(service().handlerFor("GET", "/a"));
  service().route("GET", "/a", Reply::text("fixed", "text/plain"));
  service().route("GET", "/b", [](const RecordedRequest& r) { return Reply::text("b" + r.path, "text/plain"); });
  for (const char* path : {"/a", "/b"}) {
    auto before = service().handlerFor("GET", path);
    ASSERT_TRUE(before) << path;
    service().route("GET", path, [before](const RecordedRequest& r) {
      Reply reply = before(r);
      reply.body += "+wrapped";
      return reply;
    });
  }
  EXPECT_EQ(get("/a"), "fixed+wrapped");
  EXPECT_EQ(get("/b"), "b/b+wrapped");
  // Only the exact route: a prefix route is not handed over for a path under it.
  service().route("GET", "/c/*", Reply::text("c", "text/plain"));
  EXPECT_FALSE(service().handlerFor("GET", "/c/1"));
}

}  // namespace routewraptest
