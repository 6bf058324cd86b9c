// A request's body has a bound: a picture upload's LocalService::kUploadBodyLimit, any other's
// LocalService::kBodyLimit. A body one byte past it is answered 413 with a message and nothing of
// the request is done; one at it is taken. A body sent in chunks is held to the same bound, and
// one whose length says it is too long is refused before any of it comes.
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <mutex>
#include <string>

namespace demo_body_limit_test {

using devservice::LocalService;
constexpr const char* kOrders = "/v2/api/usertrade/order";

class DemoBodyLimitTest : public demotest::DemoServiceTest {
 protected:
  long long count(devservice::DemoSql sql) {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_mutex> lock(store.mutex());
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
  // What the service answers to `request`, sent as it stands over a socket of its own, read to the
  // end (or to a time-out far past any answer).
  std::string raw(const std::string& request) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{30, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(sock, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t got; (got = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(sock);
    return answer;
  }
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

}  // namespace demo_body_limit_test
