// The demo's service, as the program `orvalo_service`, reading a request's head and the framing of
// its body as any program on the machine may send them: a head has a bound, refused with 431 before
// the service keeps it; what a client sends after its head or body was refused is read within a
// bound, in bytes and in time; a body is framed one way only; a method no route can have is refused
// as its head comes.
#include "tests/support/AppTest.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RawRequest.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
    // A read is answered once the demo is made: only from then on do its routes tell an upload, and
    // its bounds, from another call.
    const std::string made = raw("GET /v2/api/resources/resources_version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_EQ(statusOf(made), 200) << made.substr(0, 300);
  }
  void TearDown() override {
    service_.closeWriteChannel();
    EXPECT_TRUE(service_.waitForFinished(5000));
    AppTest::TearDown();
  }

  // The seeded user's log-in as a form.
  static std::string logInForm() { return "phoneNo=13800138000&password=demo1234&appCode=Orvalo_iOS"; }
  static constexpr const char* kForm = "Content-Type: application/x-www-form-urlencoded";
  static constexpr const char* kMultipart = "Content-Type: multipart/form-data; boundary=limit";
  // A picture upload's multipart body as far as its picture's first byte.
  static std::string uploadBegun() {
    return "--limit\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n"
           "Content-Type: image/jpeg\r\n\r\n";
  }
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
  // A blank line of a bare line feed ends no head (the server passes over it), so the field after
  // it still counts.
  std::vector<std::string> afterABareBlankLine = bare;
  afterABareBlankLine.push_back("\nX-Long: " + std::string(100000, 'b') + "\nX-After: 1");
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
      {"a blank line of a bare line feed, then a field of 100 KB ended by one", kLogIn, afterABareBlankLine, false},
      {"a target of 70 KB", std::string(kLogIn) + "?q=" + std::string(70000, 'c'), bare, false},
      {"101 fields to the upload host", "/", withFields(bare, 98, "X-Field: "), false},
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
    EXPECT_NE(answer.find(c.target == "/" ? "），未予上传" : "），未予处理"), std::string::npos) << answer.substr(0, 300);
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

// What a client still sends after its head or its body was refused (for its length, its coding or
// its framing) is read and dropped for a while, so that one that writes a large request in one go
// reads the whole answer rather than a reset; but no more than 64 MB of it, however fast it comes.
TEST_F(ServiceRequestHeadTest, WhatComesAfterARefusalIsReadWithinABound) {
  const std::string field = "X-Filler: " + std::string(8 * 1024 - 12, 'a') + "\r\n";
  std::string megabyte;
  for (int i = 0; i < 128; ++i) megabyte += field;
  const std::string start = "POST " + std::string(kLogIn) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  std::string eightMegabyteHead = start;
  for (int i = 0; i < 8; ++i) eightMegabyteHead += megabyte;
  eightMegabyteHead += std::string(kForm) + "\r\nContent-Length: " + std::to_string(logInForm().size()) + "\r\n\r\n" +
                       logInForm();
  const std::size_t twoMegabytes = 2 * 1024 * 1024;
  const std::string twoMegabyteForm(twoMegabytes, 'x');
  const std::string twoMegabyteUpload = uploadBegun() + std::string(twoMegabytes - uploadBegun().size(), 'p');
  const std::string twelveMegabyteUpload = uploadBegun() + std::string(12 * 1024 * 1024 - uploadBegun().size(), 'p');
  const std::string threeMegabyteForm(3 * 1024 * 1024, 'x');
  auto sized = [](const std::string& body) { return "Content-Length: " + std::to_string(body.size()); };
  // In one chunk, and the last.
  auto inChunks = [](const std::string& body) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return size + ("\r\n" + body) + "\r\n0\r\n\r\n";
  };
  const std::string chunked = "Transfer-Encoding: chunked";
  const std::string tooLong = "请求内容超过 1 MB，未予处理";
  const std::string done = "，未予处理";
  struct InOneGo {
    const char* what;
    std::string request;
    int status;
    std::string message;
  };
  const InOneGo inOneGo[] = {
      {"an 8 MB head", eightMegabyteHead, 431, "请求头过大（超过 64 KB），未予处理"},
      {"a log-in of 2 MB", head("POST", kLogIn, {kForm, sized(twoMegabyteForm)}) + twoMegabyteForm, 413, tooLong},
      {"a log-in of 2 MB in chunks", head("POST", kLogIn, {kForm, chunked}) + inChunks(twoMegabyteForm), 413, tooLong},
      {"an upload of 12 MB", head("POST", "/", {kMultipart, sized(twelveMegabyteUpload)}) + twelveMegabyteUpload, 413,
       "图片超过 10 MB，未予上传"},
      {"an upload of 2 MB in chunks", head("POST", "/", {kMultipart, chunked}) + inChunks(twoMegabyteUpload), 411,
       "上传的内容须注明长度（Content-Length）"},
      {"a compressed log-in of 3 MB", head("POST", kLogIn, {kForm, "Content-Encoding: gzip", sized(threeMegabyteForm)}) + threeMegabyteForm,
       415, "请求内容不得压缩（Content-Encoding）" + done},
      {"a compressed log-in of 3 MB in chunks", head("POST", kLogIn, {kForm, "Content-Encoding: gzip", chunked}) + inChunks(threeMegabyteForm),
       415, "请求内容不得压缩（Content-Encoding）" + done},
      {"a log-in of 3 MB with a length and chunks",
       head("POST", kLogIn, {kForm, chunked, sized(inChunks(threeMegabyteForm))}) + inChunks(threeMegabyteForm), 400,
       "请求不得同时注明内容长度（Content-Length）与传输编码（Transfer-Encoding）" + done},
      {"a log-in of 3 MB in a transfer coding but chunks",
       head("POST", kLogIn, {kForm, "Transfer-Encoding: gzip, chunked"}) + inChunks(threeMegabyteForm), 501,
       "不支持的传输编码（Transfer-Encoding），仅收分块（chunked）" + done},
  };
  // The answer's head, then as many bytes of body as it names.
  auto whole = [](const std::string& answer) {
    const std::size_t end = answer.find("\r\n\r\n");
    const std::size_t length = answer.find("\r\nContent-Length: ");
    return end != std::string::npos && length != std::string::npos && length < end &&
           std::stoul(answer.substr(length + 18)) == answer.size() - end - 4;
  };
  for (const InOneGo& c : inOneGo) {
    SCOPED_TRACE(std::string(c.what) + " written in one go");
    testsupport::RawConnection connection(port_);
    EXPECT_TRUE(connection.send(c.request)) << "the connection was closed under the request after "
                                            << connection.sent() / 1024 << " KB";
    connection.endSending();
    const std::string answer = connection.answer();
    EXPECT_EQ(statusOf(answer), c.status) << answer.substr(0, 300);
    EXPECT_NE(answer.find(c.message), std::string::npos) << answer.substr(0, 300);
    EXPECT_TRUE(whole(answer)) << answer.substr(0, 300);
    EXPECT_FALSE(loggedIn(answer));
  }
  struct GoingOn {
    const char* what;
    std::string begun;
  };
  const GoingOn goingOn[] = {
      {"a head", start},
      {"a log-in's body", head("POST", kLogIn, {kForm, "Content-Length: 2000000"})},
  };
  for (const GoingOn& c : goingOn) {
    SCOPED_TRACE(std::string(c.what) + " that goes on as fast as the client can write");
    testsupport::RawConnection connection(port_);
    connection.send(c.begun);
    const std::size_t tried = std::size_t{256} * 1024 * 1024;
    while (connection.sent() < tried && connection.send(megabyte)) {
    }
    // 64 MB read, and at most what the system's buffers on both sides held meanwhile.
    auto most = [](const char* file) {
      std::ifstream sizes(file);
      std::size_t least = 0, usual = 0, largest = 0;
      sizes >> least >> usual >> largest;
      return largest;
    };
    const std::size_t bound = std::size_t{64} * 1024 * 1024 + most("/proc/sys/net/ipv4/tcp_rmem") +
                              most("/proc/sys/net/ipv4/tcp_wmem") + 1024 * 1024;
    std::printf("[ measured ] a client writing on after %s was refused: %zu MB taken before the connection closed\n",
                c.what, connection.sent() / (1024 * 1024));
    EXPECT_LT(connection.sent(), bound) << connection.sent() / (1024 * 1024) << " MB taken, of " << bound / (1024 * 1024);
  }
  EXPECT_TRUE(loggedIn(raw(head("POST", kLogIn, appFields()) + logInForm())));
}

// A client that goes on sending after its request was refused, however slowly (here a byte at a
// time), has its connection closed within about a second of its answer, whether its head passed its
// bound or its body did (by the length it names, or by its chunks), an upload came in chunks, or its
// body was refused as its head came (compressed, or framed both by a length and by chunks): in
// each round 85 of them at once, more than the service has threads, hold none for long, and a read
// and a change sent behind them are answered.
TEST_F(ServiceRequestHeadTest, ClientsThatTrickleAfterARefusalAreClosedSoon) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration span) { return std::chrono::duration<double>(span).count(); };
  std::vector<std::string> fields;
  for (int i = 0; i < 101; ++i) fields.push_back("X-Field: " + std::to_string(i));
  std::string headPastItsBound = head("POST", kLogIn, fields);
  headPastItsBound.resize(headPastItsBound.size() - 2);  // not ended: the client sends on
  // A chunk of 64 MB begun: what is trickled after it is the chunk's.
  const std::string chunkBegun = "4000000\r\n";
  const std::string chunked = "Transfer-Encoding: chunked";
  const std::string tooLong = "请求内容超过 1 MB，未予处理";
  struct Refusal {
    std::string begun;  // sent at once; a byte at a time after it
    int status;
    std::string message;
  };
  struct Round {
    const char* what;
    std::vector<Refusal> refusals;  // the clients of a round spread over them evenly, in order
  };
  const Round rounds[] = {
      {"a head past its bound", {{headPastItsBound, 431, "请求头过大（多于 100 个字段），未予处理"}}},
      {"a body past its bound",
       {{head("POST", kLogIn, {kForm, chunked}) + chunkBegun + std::string(1024 * 1024 + 1, 'x'), 413, tooLong},
        {head("POST", kLogIn, {kForm, "Content-Length: 2000000"}), 413, tooLong},
        {head("POST", "/", {kMultipart, "Content-Length: 12582912"}) + uploadBegun(), 413, "图片超过 10 MB，未予上传"},
        {head("POST", "/", {kMultipart, chunked}) + chunkBegun + uploadBegun(), 411, "上传的内容须注明长度（Content-Length）"}}},
      {"a body refused as its head came",
       {{head("POST", kLogIn, {kForm, "Content-Encoding: gzip", "Content-Length: 2000000"}), 415,
         "请求内容不得压缩（Content-Encoding），未予处理"},
        {head("POST", kLogIn, {kForm, chunked, "Content-Length: 2000000"}) + chunkBegun, 400,
         "请求不得同时注明内容长度（Content-Length）与传输编码（Transfer-Encoding），未予处理"}}},
  };
  struct Trickler {
    const Refusal* refusal;
    std::unique_ptr<testsupport::RawConnection> connection;
    std::string answer;
    bool ended = false;  // the service sends no more
    std::optional<Clock::time_point> answered, closed;
  };
  constexpr std::size_t kClients = 85;
  auto timedAnswer = [this, seconds](const std::string& request) {
    return std::async(std::launch::async, [this, seconds, request] {
      const auto begun = Clock::now();
      const std::string answer = raw(request);
      return std::make_pair(answer, seconds(Clock::now() - begun));
    });
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.what);
    std::vector<Trickler> tricklers(kClients);
    for (std::size_t i = 0; i < kClients; ++i) {
      Trickler& trickler = tricklers[i];
      trickler.refusal = &round.refusals[i * round.refusals.size() / kClients];
      trickler.connection = std::make_unique<testsupport::RawConnection>(port_);
      ASSERT_TRUE(trickler.connection->send(trickler.refusal->begun));
    }
    auto read = timedAnswer("GET /v2/api/resources/resources_version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    auto change = timedAnswer(head("POST", kLogIn, appFields()) + logInForm());

    // A byte from each client still open, then a wait on their sockets for what the service does
    // (an answer, a close), until every one is closed or long past the bound.
    const auto givenUp = Clock::now() + std::chrono::seconds(15);
    for (std::size_t open = tricklers.size(); open > 0 && Clock::now() < givenUp;) {
      std::vector<pollfd> watched;
      for (Trickler& trickler : tricklers) {
        if (trickler.closed) continue;
        const int sock = trickler.connection->socket();
        char buffer[4096];
        ssize_t got;
        while ((got = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) trickler.answer.append(buffer, got);
        bool failed = got < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
        trickler.ended = trickler.ended || got == 0;
        if (!trickler.answered && statusOf(trickler.answer)) trickler.answered = Clock::now();
        if (!failed && ::send(sock, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) failed = errno != EAGAIN && errno != EWOULDBLOCK;
        if (failed) {
          trickler.closed = Clock::now();
          --open;
          continue;
        }
        // Once the answer has ended, only a reset wakes the wait.
        watched.push_back(pollfd{sock, static_cast<short>(trickler.ended ? 0 : POLLIN), 0});
      }
      if (!watched.empty()) ::poll(watched.data(), watched.size(), 200);
    }

    std::size_t unanswered = 0, stillOpen = 0;
    double slowest = 0;
    for (const Trickler& trickler : tricklers) {
      if (statusOf(trickler.answer) != trickler.refusal->status ||
          trickler.answer.find(trickler.refusal->message) == std::string::npos) {
        ++unanswered;
      }
      if (!trickler.answered || !trickler.closed) {
        ++stillOpen;
        continue;
      }
      slowest = std::max(slowest, seconds(*trickler.closed - *trickler.answered));
    }
    tricklers.clear();
    const auto [readAnswer, readSeconds] = read.get();
    const auto [changeAnswer, changeSeconds] = change.get();
    std::printf("[ measured ] %zu clients trickling after %s: slowest closed %.2f s after its answer; read %.2f s, "
                "change %.2f s\n",
                kClients, round.what, slowest, readSeconds, changeSeconds);
    EXPECT_EQ(unanswered, 0u) << "clients not answered their refusal";
    EXPECT_EQ(stillOpen, 0u) << "connections still open after 15 s";
    // A second, the 0.2 s between this loop's looks, and what a loaded machine adds (1.2 s measured
    // with four busy loops on two cores); a linger of 1.5 s already reads 1.7 s.
    EXPECT_LT(slowest, 1.6) << "a connection was closed that long after its answer";
    EXPECT_EQ(statusOf(readAnswer), 200) << readAnswer.substr(0, 300);
    EXPECT_LT(readSeconds, 5.0) << "the read waited behind the clients";
    EXPECT_TRUE(loggedIn(changeAnswer)) << changeAnswer.substr(0, 300);
    EXPECT_LT(changeSeconds, 5.0) << "the change waited behind the clients";
  }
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
  const std::string both = "请求不得同时注明内容长度（Content-Length）与传输编码（Transfer-Encoding），未予处理";
  const std::string coding = "不支持的传输编码（Transfer-Encoding），仅收分块（chunked），未予处理";
  const std::string badChunks = "请求内容的分块（chunked）格式有误";
  struct Case {
    const char* what;
    std::vector<std::string> fields;
    std::string body;  // sent after the head; none: the head alone, the connection left open
    int status;
    std::string message;  // of a refusal
  };
  const Case cases[] = {
      {"xchunked with a length of digits and letters", {type, "Transfer-Encoding: xchunked", "Content-Length: " + std::to_string(form.size()) + "abc"}, form, 400, both},
      {"chunked with two lengths that differ", {type, "Transfer-Encoding: chunked", length, "Content-Length: 7"}, chunks(hex), 400, both},
      {"chunked with its length", {type, "Transfer-Encoding: chunked", length}, chunks(hex), 400, both},
      {"gzip, chunked without a length, the head alone", {type, "Transfer-Encoding: gzip, chunked"}, "", 501, coding},
      {"xchunked, the head alone", {type, "Transfer-Encoding: xchunked"}, "", 501, coding},
      {"chunked twice", {type, "Transfer-Encoding: chunked", "Transfer-Encoding: chunked"}, "", 501, coding},
      {"a size with 0x", {type, "Transfer-Encoding: chunked"}, chunks(std::string("0x") + hex), 400, badChunks},
      {"a size with a sign", {type, "Transfer-Encoding: chunked"}, chunks(std::string("+") + hex), 400, badChunks},
      {"a size with a blank before it", {type, "Transfer-Encoding: chunked"}, chunks(std::string(" ") + hex), 400, badChunks},
      {"a size with letters after it", {type, "Transfer-Encoding: chunked"}, chunks(std::string(hex) + "zz"), 400, badChunks},
      {"a chunk without its line end", {type, "Transfer-Encoding: chunked"}, std::string(hex) + "\r\n" + form + "0\r\n\r\n", 400, badChunks},
      {"sound chunks", {type, "Transfer-Encoding: chunked"}, chunks(hex), 200, ""},
      {"sound chunks, Chunked in a capital", {type, "Transfer-Encoding: Chunked"}, chunks(hex), 200, ""},
      {"sound chunks with an extension", {type, "Transfer-Encoding: chunked"}, chunks(std::string(hex) + ";name=value"), 200, ""},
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
      EXPECT_NE(answer.find("\"message\":\"" + c.message + "\""), std::string::npos) << answer.substr(0, 400);
    }
  }
}

// A call of a method no route can have is answered 501 as its head comes, a body of a gigabyte
// named and never sent, whether or not it asks first whether it may send it; so is HTTP/2's
// connection preface, the PRI call a client that speaks HTTP/2 from the start sends first.
TEST_F(ServiceRequestHeadTest, AMethodNoRouteCanHaveIsRefusedAsItsHeadComes) {
  struct Call {
    std::string what;
    std::string method;
    std::string request;
  };
  std::vector<Call> calls;
  for (const std::string method : {"PRI", "TRACE", "CONNECT"}) {
    for (const std::string expect : {"", "Expect: 100-continue"}) {
      std::vector<std::string> fields = {"Content-Length: 1073741824"};
      if (!expect.empty()) fields.push_back(expect);
      calls.push_back({method + " " + expect, method, head(method, method == "CONNECT" ? "127.0.0.1:1" : "/", fields)});
    }
  }
  calls.push_back({"HTTP/2's connection preface", "PRI", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n"});
  for (const Call& call : calls) {
    SCOPED_TRACE(call.what);
    const std::string answer = raw(call.request);
    EXPECT_EQ(statusOf(answer), 501) << answer.substr(0, 300);
    EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
    EXPECT_NE(answer.find("不支持的请求方法（" + call.method + "）"), std::string::npos) << answer.substr(0, 300);
  }
}

}  // namespace service_request_head_test
