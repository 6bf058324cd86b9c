// A request's body has a bound: a picture upload's LocalService::kUploadBodyLimit, any other's
// LocalService::kBodyLimit. A body one byte past it is answered 413 with a message and nothing of
// the request is done; one at it is taken. A body sent in chunks is held to the same bound, and
// one whose length says it is too long is refused before any of it comes. A body is taken only as
// it is sent: one that names a content coding is refused before any of it is read, and one whose
// length is no number, or that names none, is refused or is no body.
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/RawRequest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace demo_body_limit_test {

using devservice::LocalService;
constexpr const char* kOrders = "/v2/api/usertrade/order";
using testsupport::kDeflate;
using testsupport::kGzip;
using testsupport::packed;
using testsupport::RawConnection;

class DemoBodyLimitTest : public demotest::DemoServiceTest {
 protected:
  long long count(devservice::DemoSql sql) {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto query = store.prepare(sql);
    return query.first() ? query.integer(0) : -1;
  }
  long long orders() { return count("SELECT count(*) FROM visit_orders"); }
  long long uploads() { return count("SELECT count(*) FROM uploads"); }

  // A go-to-shop order as JSON, filled with blanks to `size` bytes.
  static std::string orderOf(std::size_t size) {
    std::string body = R"({"advertisingID":"101","shopID":"7","descp":"","title":""})";
    body.append(size - body.size(), ' ');
    return body;
  }
  // A picture upload's multipart body of `size` bytes, its picture's bytes `fill`.
  std::string uploadOf(std::size_t size, char fill) {
    const std::string head = "--limit\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + uploadToken() +
                             "\r\n--limit\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n"
                             "Content-Type: image/jpeg\r\n\r\n\xFF\xD8";
    const std::string tail = "\r\n--limit--\r\n";
    return head + std::string(size - head.size() - tail.size(), fill) + tail;
  }
  // The seeded user's pair for a JSON body `body` sent to the orders.
  httplib::Headers signedFor(const std::string& body) {
    return demotest::signedAs(demotest::kSeededPhone, seededTokenNow(),
                              demotest::signingSourceOf(port(), kOrders, body, "application/json"));
  }
  // The same sent in chunks of 64 KiB, without its length.
  httplib::Result chunked(const std::string& path, const httplib::Headers& headers, const std::string& body,
                          const std::string& type) {
    return unsignedClient().Post(
        path, headers,
        [body](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= body.size()) {
            sink.done();
            return true;
          }
          return sink.write(body.data() + offset, std::min<std::size_t>(64 * 1024, body.size() - offset));
        },
        type);
  }
  // The seeded user's log-in as a form.
  static std::string logInForm() {
    return std::string("phoneNo=") + demotest::kSeededPhone + "&password=" + demotest::kSeededPassword + "&appCode=Orvalo_iOS";
  }
  // A post's head as it is sent: `headers` after the request line and the service's Host.
  std::string head(const std::string& target, const httplib::Headers& headers) const {
    std::string text = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) + "\r\n";
    for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
    return text + "\r\n";
  }
  // How many posts to `path` reached their route, by the service's log.
  std::size_t routed(const std::string& path) { return service().requestCount("POST", path); }
  // What the service answers to `request`, sent as it stands.
  std::string raw(const std::string& request) { return testsupport::rawAnswer(port(), request); }
};

TEST_F(DemoBodyLimitTest, ABodyPastItsBoundIsRefusedWith413AndNothingOfItIsDone) {
  struct Case {
    const char* what;
    bool upload;
    bool inChunks;
    std::size_t size;
    int status;
    const char* message;  // of a refusal
  };
  const Case cases[] = {
      {"an order at the bound", false, false, LocalService::kBodyLimit, 200, nullptr},
      {"an order one byte past it", false, false, LocalService::kBodyLimit + 1, 413, "请求内容超过 1 MB，未予处理"},
      {"an order at the bound, in chunks", false, true, LocalService::kBodyLimit, 200, nullptr},
      {"an order one byte past it, in chunks", false, true, LocalService::kBodyLimit + 1, 413, "请求内容超过 1 MB，未予处理"},
      {"a picture at the bound", true, false, LocalService::kUploadBodyLimit, 200, nullptr},
      {"a picture one byte past it", true, false, LocalService::kUploadBodyLimit + 1, 413, "图片超过 10 MB，未予上传"},
      {"a picture in chunks", true, true, 4096, 411, "上传的内容须注明长度（Content-Length）"},
  };
  char fill = 'a';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long long ordersBefore = orders();
    const long long uploadsBefore = uploads();
    auto send = [&]() -> httplib::Result {
      if (c.upload) {
        const std::string sent = uploadOf(c.size, fill++);
        const std::string type = "multipart/form-data; boundary=limit";
        return c.inChunks ? chunked("/", {}, sent, type) : unsignedClient().Post("/", sent, type);
      }
      const std::string sent = orderOf(c.size);
      return c.inChunks ? chunked(kOrders, signedFor(sent), sent, "application/json")
                        : unsignedClient().Post(kOrders, signedFor(sent), sent, "application/json");
    };
    const httplib::Result result = send();
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, c.status) << result->body.substr(0, 200);
    const Json answer = body(result);
    const bool taken = c.status == 200;
    if (c.upload) {
      EXPECT_EQ(uploads(), uploadsBefore + (taken ? 1 : 0));
      EXPECT_EQ(answer.contains("key"), taken) << answer.dump();
      if (!taken) {
        EXPECT_EQ(answer.value("error", ""), c.message);
      }
    } else {
      EXPECT_EQ(orders(), ordersBefore + (taken ? 1 : 0));
      EXPECT_EQ(answer["status"], taken ? 1 : 0) << answer.dump();
      if (!taken) {
        EXPECT_EQ(answer["message"], c.message);
      }
    }
  }
}

// A length past the bound is refused as it is named: the service answers before a byte of the body
// comes (it would wait for the gigabyte otherwise), and a client that asks whether it may send it
// is told no at once.
TEST_F(DemoBodyLimitTest, ALengthPastTheBoundIsRefusedBeforeTheBodyComes) {
  const long long before = orders();
  for (const std::string expect : {"", "Expect: 100-continue\r\n"}) {
    SCOPED_TRACE(expect);
    const std::string answer = raw("POST /v2/api/usertrade/order HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                   "Content-Type: application/json\r\nContent-Length: 1073741824\r\n" +
                                   expect + "\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << answer.substr(0, 200);
    EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
    EXPECT_NE(answer.find("请求内容超过 1 MB，未予处理"), std::string::npos) << answer;
  }
  EXPECT_EQ(orders(), before);
  EXPECT_EQ(body(client().Get("/v2/api/account/summary"))["status"], 1);
}

// The service takes no body that names a content coding (the app sends none): such a call is
// answered 415 with a message and reaches no route, whatever its body's type and whether or not the
// body is packed as it says; a body that names none, or "identity", is taken.
TEST_F(DemoBodyLimitTest, ABodyThatNamesACodingIsRefusedWith415AndReachesNoRoute) {
  const std::string order = orderOf(120);
  const std::string form = logInForm();
  const std::string upload = uploadOf(4096, 'c');
  struct Kind {
    const char* path;
    const std::string& body;
    const char* type;
  };
  const Kind json{kOrders, order, "application/json"};
  const Kind formKind{"/api/user/authentication", form, "application/x-www-form-urlencoded"};
  const Kind multipart{"/", upload, "multipart/form-data; boundary=limit"};
  struct Case {
    const char* what;
    Kind kind;
    std::vector<std::string> codings;  // one Content-Encoding header each
    std::vector<int> packing;          // kGzip or kDeflate, applied in order
    bool taken;
  };
  const Case cases[] = {
      {"JSON, gzip", json, {"gzip"}, {kGzip}, false},
      {"JSON, deflate", json, {"deflate"}, {kDeflate}, false},
      {"a form, gzip", formKind, {"gzip"}, {kGzip}, false},
      {"a form, deflate", formKind, {"deflate"}, {kDeflate}, false},
      {"multipart, gzip", multipart, {"gzip"}, {kGzip}, false},
      {"multipart, deflate", multipart, {"deflate"}, {kDeflate}, false},
      {"JSON labelled gzip but not packed", json, {"gzip"}, {}, false},
      {"a form labelled deflate but not packed", formKind, {"deflate"}, {}, false},
      {"JSON packed twice, gzip, gzip", json, {"gzip, gzip"}, {kGzip, kGzip}, false},
      {"multipart, GZIP in capitals", multipart, {"GZIP"}, {kGzip}, false},
      {"a form, identity then deflate in a list", formKind, {"identity, deflate"}, {kDeflate}, false},
      {"JSON, identity then gzip in two headers", json, {"identity", "gzip"}, {kGzip}, false},
      {"a form labelled br", formKind, {"br"}, {}, false},
      {"JSON labelled identity", json, {"identity"}, {}, true},
      {"a form labelled Identity", formKind, {"Identity"}, {}, true},
      {"multipart labelled identity", multipart, {"identity"}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string sent = c.kind.body;
    for (int format : c.packing) sent = packed(sent, format);
    const bool upload = std::string(c.kind.path) == multipart.path;
    httplib::Headers headers = std::string(c.kind.path) == kOrders ? signedFor(c.kind.body) : httplib::Headers{};
    for (const std::string& coding : c.codings) headers.emplace("Content-Encoding", coding);
    const long long ordersBefore = orders();
    const long long uploadsBefore = uploads();
    const std::size_t routedBefore = routed(c.kind.path);
    const httplib::Result result = unsignedClient().Post(c.kind.path, headers, sent, c.kind.type);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    const Json answer = body(result);
    if (c.taken) {
      EXPECT_EQ(result->status, 200) << result->body.substr(0, 200);
      EXPECT_EQ(routed(c.kind.path), routedBefore + 1);
      if (upload) EXPECT_TRUE(answer.contains("key")) << answer.dump();
      else EXPECT_EQ(answer["status"], 1) << answer.dump();
      continue;
    }
    EXPECT_EQ(result->status, 415) << result->body.substr(0, 200);
    EXPECT_EQ(result->get_header_value("Accept-Encoding"), "identity");
    if (upload) EXPECT_EQ(answer.value("error", ""), "上传的内容不得压缩（Content-Encoding），未予上传") << answer.dump();
    else EXPECT_EQ(answer.value("message", ""), "请求内容不得压缩（Content-Encoding），未予处理") << answer.dump();
    EXPECT_EQ(routed(c.kind.path), routedBefore);
    EXPECT_EQ(orders(), ordersBefore);
    EXPECT_EQ(uploads(), uploadsBefore);
  }
}

// The refusal comes as the coding is named, before a byte of the body: to a call that sends its head
// alone, on any path (one with no route too), with its length or in chunks, and at once to a client
// that asks whether it may send.
TEST_F(DemoBodyLimitTest, ACodingIsRefusedBeforeTheBodyComes) {
  const std::size_t before = service().requestCount();
  for (const char* path : {"/", kOrders, "/no/such/route"}) {
    for (const char* framing : {"Content-Length: 1019307\r\n", "Transfer-Encoding: chunked\r\n"}) {
      for (const char* expect : {"", "Expect: 100-continue\r\n"}) {
        SCOPED_TRACE(std::string(path) + " " + framing + expect);
        const std::string answer = raw(std::string("POST ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                       "Content-Type: multipart/form-data; boundary=limit\r\nContent-Encoding: gzip\r\n" +
                                       framing + expect + "\r\n");
        EXPECT_EQ(answer.rfind("HTTP/1.1 415 ", 0), 0u) << answer.substr(0, 200);
        EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
        EXPECT_NE(answer.find("不得压缩（Content-Encoding）"), std::string::npos) << answer;
      }
    }
  }
  EXPECT_EQ(service().requestCount(), before);
}

// A call of a method no route can have is answered 501 as its head comes: the server would read
// its body whole, of any length, before it refused it.
TEST_F(DemoBodyLimitTest, AMethodNoRouteCanHaveIsRefusedBeforeTheBodyComes) {
  const std::size_t before = service().requestCount();
  for (const std::string method : {"PRI", "TRACE"}) {
    SCOPED_TRACE(method);
    const std::string answer = raw(method + " / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1073741824\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 501 ", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("不支持的请求方法（" + method + "）"), std::string::npos) << answer;
  }
  EXPECT_EQ(service().requestCount(), before);
  EXPECT_EQ(body(client().Get("/v2/api/account/summary"))["status"], 1);
}

// A picture upload of 1 MB packed from 1000 MB, sent without a token as anyone on the machine can,
// is refused without being unpacked: the service's (this process's) peak memory stays near what it
// was, and it answers another call meanwhile.
TEST_F(DemoBodyLimitTest, APackedUploadIsRefusedWithoutGrowingTheService) {
  const std::string sent = packed("--limit\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n"
                                  "Content-Type: image/jpeg\r\n\r\n",
                                  kGzip, std::size_t{1000} * 1024 * 1024, "\r\n--limit--\r\n");
  ASSERT_LT(sent.size(), std::size_t{2} * 1024 * 1024);
  // From here on the peak is what the process holds now, whatever tests before this one held.
  std::ofstream peakFromNow("/proc/self/clear_refs");
  ASSERT_TRUE(peakFromNow << "5" << std::flush);
  const long long before = testsupport::statusKiB("/proc/self/status", "VmHWM");
  ASSERT_GT(before, 0);

  RawConnection connection(port());
  // The service answers as the head comes and takes no more: the rest may well not be sent.
  connection.send(head("/", {{"Content-Type", "multipart/form-data; boundary=limit"},
                             {"Content-Encoding", "gzip"},
                             {"Content-Length", std::to_string(sent.size())}}) +
                  sent);
  EXPECT_EQ(body(client().Get("/v2/api/account/summary"))["status"], 1);
  const std::string answer = connection.answer();
  EXPECT_EQ(answer.rfind("HTTP/1.1 415 ", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("上传的内容不得压缩（Content-Encoding），未予上传"), std::string::npos) << answer.substr(0, 400);

  const long long risen = testsupport::statusKiB("/proc/self/status", "VmHWM") - before;
  EXPECT_LT(risen, 64 * 1024) << "the peak rose by " << risen / 1024 << " MB";
}

// A length that is no plain decimal number, or two lengths that disagree, is answered 400 with a
// message and nothing of the call is done; the same length twice is one length.
TEST_F(DemoBodyLimitTest, AMalformedLengthIsRefusedWith400) {
  const std::string order = orderOf(100);
  struct Case {
    const char* what;
    std::vector<std::string> lengths;  // one Content-Length header each
    bool taken;
  };
  const Case cases[] = {
      {"a number then letters", {"100abc"}, false},
      {"a negative number", {"-1"}, false},
      {"a number with its sign", {"+100"}, false},
      {"a number in hex", {"0x64"}, false},
      {"a number past 64 bits", {"100000000000000000000"}, false},
      {"two lengths that disagree", {"100", "101"}, false},
      {"a length and then no number", {"100", "x"}, false},
      {"the length", {"100"}, true},
      {"the same length twice", {"100", "100"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Headers headers = signedFor(order);
    headers.emplace("Content-Type", "application/json");
    for (const std::string& length : c.lengths) headers.emplace("Content-Length", length);
    const long long ordersBefore = orders();
    const std::size_t routedBefore = routed(kOrders);
    const std::string answer = raw(head(kOrders, headers) + order);
    if (c.taken) {
      EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer.substr(0, 200);
      EXPECT_EQ(orders(), ordersBefore + 1);
      continue;
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 400 ", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("请求的内容长度（Content-Length）无效"), std::string::npos) << answer;
    EXPECT_EQ(routed(kOrders), routedBefore);
    EXPECT_EQ(orders(), ordersBefore);
  }
}

// A call that names neither its length nor chunks has no body: it is answered at once, as one with
// an empty body, and what follows its head is not taken for one (the server would wait for the
// connection's end, keeping all that came).
TEST_F(DemoBodyLimitTest, ACallWithNeitherLengthNorChunksHasNoBody) {
  const std::size_t routedBefore = routed("/api/user/authentication");
  RawConnection connection(port());
  // The connection stays open: only a body of no length could make the service wait for more.
  connection.send(head("/api/user/authentication", {{"Content-Type", "application/x-www-form-urlencoded"}}) + logInForm());
  const std::string answer = connection.answer();
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer.substr(0, 200);
  ASSERT_EQ(routed("/api/user/authentication"), routedBefore + 1);
  const auto arrived = service().lastRequest("/api/user/authentication");
  EXPECT_EQ(arrived->body, "");
  EXPECT_TRUE(arrived->form.empty());
  // Not a log-in.
  EXPECT_EQ(answer.find("\"token\""), std::string::npos) << answer;
}

}  // namespace demo_body_limit_test
