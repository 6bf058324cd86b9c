// The demo's service, as the program `orvalo_service`, reading a request's head and the framing of
// its body as any program on the machine may send them: a head has a bound, refused with 431 before
// the service keeps it; a body is framed one way only; a method no route can have is refused as its
// head comes.
#include "tests/support/AppTest.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RawRequest.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace service_request_head_test {

constexpr const char* kLogIn = "/api/user/authentication";

class ServiceRequestHeadTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString((dataDir() / "data").string()));
    const std::string address = testsupport::startForAddress(service_, ORVALO_SERVICE_EXECUTABLE, {}, env, 5);
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    port_ = std::stoi(address.substr(address.rfind(':') + 1));
  }
  void TearDown() override {
    service_.closeWriteChannel();
    EXPECT_TRUE(service_.waitForFinished(5000));
    AppTest::TearDown();
  }

  // The seeded user's log-in as a form.
  static std::string logInForm() { return "phoneNo=13800138000&password=demo1234&appCode=Orvalo_iOS"; }
  // A head of `target` with the Host, then `fields` (each "Name: value"), ended.
  std::string head(const std::string& method, const std::string& target, const std::vector<std::string>& fields) const {
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    for (const std::string& field : fields) text += field + "\r\n";
    return text + "\r\n";
  }
  // The fields the app sends with a log-in, as its HTTP stack and its own headers make them.
  static std::vector<std::string> appFields() {
    return {"Content-Type: application/x-www-form-urlencoded",
            "Content-Length: " + std::to_string(logInForm().size()),
            "Connection: Keep-Alive",
            "Accept-Encoding: gzip, deflate",
            "Accept-Language: zh-CN,en,*",
            "User-Agent: Mozilla/5.0",
            "platform: ios",
            "version: 1.0",
            "longitude: 116.397128",
            "latitude: 39.916527"};
  }
  std::string raw(const std::string& request) { return testsupport::rawAnswer(port_, request); }
  static int statusOf(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
  }
  static bool loggedIn(const std::string& answer) { return answer.find("\"token\"") != std::string::npos; }
  long long peakKiB() const {
    return testsupport::statusKiB("/proc/" + std::to_string(service_.processId()) + "/status", "VmHWM");
  }

  QProcess service_;
  int port_ = 0;
};

// A head within the bound (the app's, or one with 40 more ordinary fields) is answered as ever; one
// past it, in fields or in bytes, is answered 431 with a message and the connection closes, and
// the log-in it carries is not done.
TEST_F(ServiceRequestHeadTest, AHeadPastItsBoundIsRefusedWith431) {
  const std::string line8k = "X-Filler: " + std::string(8000, 'a');
  auto withFields = [](std::vector<std::string> fields, std::size_t count, const std::string& field) {
    for (std::size_t i = 0; i < count; ++i) fields.push_back(field + std::to_string(i));
    return fields;
  };
  // Host, Content-Type and Content-Length.
  const std::vector<std::string> bare = {"Content-Type: application/x-www-form-urlencoded",
                                         "Content-Length: " + std::to_string(logInForm().size())};
  struct Case {
    const char* what;
    std::string target;
    std::vector<std::string> fields;
    bool taken;
  };
  const Case cases[] = {
      {"the app's fields", kLogIn, appFields(), true},
      {"the app's and 40 ordinary fields more", kLogIn, withFields(appFields(), 40, "X-Ordinary-Field: value "), true},
      {"100 fields", kLogIn, withFields(bare, 97, "X-Field: "), true},
      {"101 fields", kLogIn, withFields(bare, 98, "X-Field: "), false},
      {"seven lines of 8 KB", kLogIn, withFields(bare, 7, line8k), true},
      {"nine lines of 8 KB", kLogIn, withFields(bare, 9, line8k), false},
      {"a field of 100 KB ended by a bare line feed", kLogIn, withFields(bare, 1, "X-Long: " + std::string(100000, 'b') + "\n"), false},
      {"a target of 70 KB", std::string(kLogIn) + "?q=" + std::string(70000, 'c'), bare, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string answer = raw(head("POST", c.target, c.fields) + logInForm());
    if (c.taken) {
      EXPECT_EQ(statusOf(answer), 200) << answer.substr(0, 300);
      EXPECT_TRUE(loggedIn(answer)) << answer.substr(0, 300);
      continue;
    }
    EXPECT_EQ(statusOf(answer), 431) << answer.substr(0, 300);
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer.substr(0, 300);
    EXPECT_NE(answer.find("请求头过大（"), std::string::npos) << answer.substr(0, 300);
    EXPECT_NE(answer.find("），未予处理"), std::string::npos) << answer.substr(0, 300);
    EXPECT_FALSE(loggedIn(answer));
  }
}

// 200 MB of 8 KB fields in front of a sound log-in, sent by anyone on the machine: the service
// answers 431 as the head passes its bound, keeps none of it (its peak memory stays near its usual
// size) and answers the next call.
TEST_F(ServiceRequestHeadTest, AHugeHeadIsRefusedWithoutGrowingTheService) {
  // Once the seed is done: its peak is the service's usual one.
  ASSERT_TRUE(loggedIn(raw(head("POST", kLogIn, appFields()) + logInForm())));
  const long long usual = peakKiB();
  ASSERT_GT(usual, 0);
  testsupport::RawConnection connection(port_);
  ASSERT_TRUE(connection.send("POST " + std::string(kLogIn) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  const std::string field = "X-Filler: " + std::string(8 * 1024 - 12, 'a') + "\r\n";
  std::string block;
  for (int i = 0; i < 8; ++i) block += field;
  // Until the service answers, or takes no more, or all 200 MB are sent.
  for (std::size_t sent = 0; sent < std::size_t{200} * 1024 * 1024 && !connection.answerBegun(); sent += block.size()) {
    if (!connection.send(block)) break;
  }
  connection.send("Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                  std::to_string(logInForm().size()) + "\r\n\r\n" + logInForm());
  connection.endSending();
  const std::string answer = connection.answer();
  EXPECT_EQ(statusOf(answer), 431) << answer.substr(0, 300);
  EXPECT_NE(answer.find("请求头过大（"), std::string::npos) << answer.substr(0, 300);
  EXPECT_FALSE(loggedIn(answer));
  const long long peak = peakKiB();
  EXPECT_LT(peak - usual, 16 * 1024) << "usual " << usual / 1024 << " MB, peak " << peak / 1024 << " MB";
  EXPECT_TRUE(loggedIn(raw(head("POST", kLogIn, appFields()) + logInForm())));
}

// A body is framed one way: a length and chunks at once are refused with 400, a transfer coding
// but "chunked" alone with 501 as the head comes (to one that sends its head alone and waits), and
// chunks whose sizes the grammar does not allow with 400; none of these logs in. Sound chunks do.
TEST_F(ServiceRequestHeadTest, ABodyIsFramedOneWay) {
  const std::string form = logInForm();
  char hex[32];
  std::snprintf(hex, sizeof hex, "%zx", form.size());
  auto chunks = [&](const std::string& size) { return size + "\r\n" + form + "\r\n0\r\n\r\n"; };
  const std::string type = "Content-Type: application/x-www-form-urlencoded";
  const std::string length = "Content-Length: " + std::to_string(form.size());
  struct Case {
    const char* what;
    std::vector<std::string> fields;
    std::string body;  // sent after the head; none: the head alone, the connection left open
    int status;
  };
  const Case cases[] = {
      {"xchunked with a length of digits and letters", {type, "Transfer-Encoding: xchunked", "Content-Length: " + std::to_string(form.size()) + "abc"}, form, 400},
      {"chunked with two lengths that differ", {type, "Transfer-Encoding: chunked", length, "Content-Length: 7"}, chunks(hex), 400},
      {"chunked with its length", {type, "Transfer-Encoding: chunked", length}, chunks(hex), 400},
      {"gzip, chunked without a length, the head alone", {type, "Transfer-Encoding: gzip, chunked"}, "", 501},
      {"xchunked, the head alone", {type, "Transfer-Encoding: xchunked"}, "", 501},
      {"chunked twice", {type, "Transfer-Encoding: chunked", "Transfer-Encoding: chunked"}, "", 501},
      {"a size with 0x", {type, "Transfer-Encoding: chunked"}, chunks(std::string("0x") + hex), 400},
      {"a size with a sign", {type, "Transfer-Encoding: chunked"}, chunks(std::string("+") + hex), 400},
      {"a size with a blank before it", {type, "Transfer-Encoding: chunked"}, chunks(std::string(" ") + hex), 400},
      {"a size with letters after it", {type, "Transfer-Encoding: chunked"}, chunks(std::string(hex) + "zz"), 400},
      {"a chunk without its line end", {type, "Transfer-Encoding: chunked"}, std::string(hex) + "\r\n" + form + "0\r\n\r\n", 400},
      {"sound chunks", {type, "Transfer-Encoding: chunked"}, chunks(hex), 200},
      {"sound chunks, Chunked in a capital", {type, "Transfer-Encoding: Chunked"}, chunks(hex), 200},
      {"sound chunks with an extension", {type, "Transfer-Encoding: chunked"}, chunks(std::string(hex) + ";name=value"), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::RawConnection connection(port_);
    connection.send(head("POST", kLogIn, c.fields) + c.body);
    const std::string answer = connection.answer();
    EXPECT_EQ(statusOf(answer), c.status) << answer.substr(0, 300);
    EXPECT_EQ(loggedIn(answer), c.status == 200) << answer.substr(0, 300);
    if (c.status != 200) {
      EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer.substr(0, 300);
    }
  }
}

// A call of a method no route can have is answered 501 as its head comes, a body of a gigabyte
// named and never sent, whether or not it asks first whether it may send it.
TEST_F(ServiceRequestHeadTest, AMethodNoRouteCanHaveIsRefusedAsItsHeadComes) {
  for (const std::string method : {"PRI", "TRACE", "CONNECT"}) {
    for (const std::string expect : {"", "Expect: 100-continue"}) {
      SCOPED_TRACE(method + " " + expect);
      std::vector<std::string> fields = {"Content-Length: 1073741824"};
      if (!expect.empty()) fields.push_back(expect);
      const std::string answer = raw(head(method, method == "CONNECT" ? "127.0.0.1:1" : "/", fields));
      EXPECT_EQ(statusOf(answer), 501) << answer.substr(0, 300);
      EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
      EXPECT_NE(answer.find("不支持的请求方法（" + method + "）"), std::string::npos) << answer.substr(0, 300);
    }
  }
}

}  // namespace service_request_head_test
