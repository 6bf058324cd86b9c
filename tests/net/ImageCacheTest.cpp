// The image cache against the local service: downloads into image views and buttons, memory and
// disk hits, a restart served from disk, failures, and views that ask again before an answer.
#include "platform/net/BoundedReply.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/net/EndlessChunkServer.h"
#include "tests/net/TrickleServer.h"
#include "tests/support/PipeReaders.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/ServiceTest.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QUrl>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

namespace {

using devservice::Reply;
using nettests::mib;

std::string png(const ui::Color& colour, ui::Size size = {8, 6}) { return ui::Image::filled(colour, size).pngData(); }

QColor colourOf(const ui::Image& image) { return ui::qt::image(image)->pixelColor(0, 0); }

struct Result {
  int calls = 0;
  ui::Image image;
  bool fromNetwork = false;
  net::ImageCache::Completion completion() {
    return [this](const ui::Image& i, bool n) {
      ++calls;
      image = i;
      fromNetwork = n;
    };
  }
};

class ImageCacheTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    red = png(ui::Color::redColor());
    service().route("GET", "/img/red.png", Reply::text(red, "image/png"));
    service().route("GET", "/img/blue.png", Reply::text(png(ui::Color::blueColor(), {4, 4}), "image/png"));
    placeholder = ui::Image::filled(ui::Color::grayColor(), {2, 2});
  }
  std::string red;
  ui::Image placeholder;
};

TEST_F(ImageCacheTest, ASecondLoadAfterARestartComesFromDisk) {
  auto view = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 80, 60));
  {
    net::ImageCache cache;
    Result first;
    cache.setImage(view, url("/img/red.png"), placeholder, first.completion());
    EXPECT_EQ(view->image(), placeholder);  // at once, until the picture comes
    ASSERT_TRUE(testsupport::waitUntil([&] { return first.calls == 1; }));
    EXPECT_TRUE(first.fromNetwork);
    EXPECT_EQ(colourOf(view->image()), QColor(Qt::red));
    EXPECT_EQ(view->image().size(), (ui::Size{8, 6}));
    EXPECT_EQ(cache.diskSize(), red.size());
    EXPECT_EQ(cache.diskCount(), 1);
    EXPECT_EQ(cache.cachedData(url("/img/red.png")), red);
    EXPECT_TRUE(std::filesystem::is_directory(dataDir() / "ImageCache"));

    Result memory;
    cache.setImage(view, url("/img/red.png"), placeholder, memory.completion());
    EXPECT_EQ(memory.calls, 1);  // inside the call
    EXPECT_FALSE(memory.fromNetwork);
  }
  // A new run of the app: memory is empty, the disk still holds the picture.
  net::ImageCache restarted;
  Result second;
  view->setImage(ui::Image());
  restarted.setImage(view, url("/img/red.png"), placeholder, second.completion());
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.fromNetwork);
  EXPECT_EQ(colourOf(view->image()), QColor(Qt::red));
  EXPECT_EQ(service().requestCount("GET", "/img/red.png"), 1u);

  restarted.clearDisk();
  restarted.clearMemory();
  EXPECT_EQ(restarted.diskSize(), 0u);
  EXPECT_FALSE(restarted.cachedData(url("/img/red.png")));
  Result third;
  restarted.loadImage(url("/img/red.png"), third.completion());
  ASSERT_TRUE(testsupport::waitUntil([&] { return third.calls == 1; }));
  EXPECT_TRUE(third.fromNetwork);
  EXPECT_EQ(service().requestCount("GET", "/img/red.png"), 2u);
}

TEST_F(ImageCacheTest, FailuresKeepThePlaceholderAndStoreNothing) {
  service().route("GET", "/img/text", Reply::text("not a picture", "image/png"));
  service().route("GET", "/img/missing.png", Reply::text(red, "image/png", 404));
  // A picture that never ends: given up at the size limit, with the clock standing still.
  Reply endless = Reply::text(red, "image/x-endless");
  endless.endless = true;
  service().route("GET", "/img/endless.png", endless);
  net::ImageCache cache;
  auto view = std::make_shared<ui::ImageView>();
  for (std::string address : {url("/img/text"), url("/img/missing.png"), std::string("http://127.0.0.1:1/x.png"),
                              url("/img/endless.png")}) {
    Result result;
    cache.setImage(view, address, placeholder, result.completion());
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.calls == 1; })) << address;
    EXPECT_TRUE(result.image.isNull()) << address;
    EXPECT_FALSE(result.fromNetwork);
    EXPECT_EQ(view->image(), placeholder) << address;
  }
  // Addresses that are none fail at once; a null placeholder clears the view.
  for (std::string address : {"", "not an address", "ftp://host/x.png", "http:///x.png"}) {
    Result result;
    cache.setImage(view, address, ui::Image(), result.completion());
    EXPECT_EQ(result.calls, 1) << address;
    EXPECT_TRUE(view->image().isNull());
  }
  EXPECT_EQ(cache.diskSize(), 0u);
  EXPECT_TRUE(cache.cachedImage(url("/img/text")).isNull());
}

// A picture's address comes from a reply: one naming a file of the phone's own (a named pipe,
// whose opening waits for a writer, among them) fails at once as a bad address does, unopened,
// whether given or sent to by a redirect.
TEST_F(ImageCacheTest, AFileAddressFailsAtOnceAndIsNeverOpened) {
  const auto picture = dataDir() / "picture.png";
  {
    std::ofstream out(picture, std::ios::binary);
    out << red;
  }
  const auto pipe = dataDir() / "pipe.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto fileUrl = [](const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString().toStdString();
  };
  Reply toPipe = Reply::text("", "text/html", 302);
  toPipe.headers["Location"] = fileUrl(pipe);
  service().route("GET", "/img/to-pipe", toPipe);
  struct Case {
    const char* name;
    std::string address;
    bool atOnce;  // fails inside the call; a redirect fails once its reply is in
  } cases[] = {
      {"a picture on disk", fileUrl(picture), true},
      {"a picture on disk, the scheme in capitals", "FILE://" + picture.string(), true},
      {"a picture on disk, named by host", "file://localhost" + picture.string(), true},
      {"a named pipe", fileUrl(pipe), true},
      {"a redirect to a named pipe", url("/img/to-pipe"), false},
  };
  net::ImageCache cache;
  auto view = std::make_shared<ui::ImageView>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result result;
    const bool opened = 0 < testsupport::pipeReadersDuring({pipe}, [&] {
      cache.setImage(view, c.address, placeholder, result.completion());
      if (c.atOnce) EXPECT_EQ(result.calls, 1);
      // Until the load has ended, so that nothing is left waiting whatever happened.
      EXPECT_TRUE(testsupport::waitUntil([&] { return result.calls == 1; }));
    });
    EXPECT_FALSE(opened) << "the pipe was opened for reading";
    EXPECT_TRUE(result.image.isNull());
    EXPECT_FALSE(result.fromNetwork);
    EXPECT_EQ(view->image(), placeholder);
  }
  EXPECT_EQ(cache.diskCount(), 0);
  EXPECT_TRUE(cache.cachedImage(fileUrl(picture)).isNull());
}

// A picture that never ends is read no further than Qt's bound ahead of the app, even when the app
// pauses right after handing the download to Qt or the address sends it elsewhere, and is given
// up at the real limit with its connection closed and memory flat.
TEST_F(ImageCacheTest, AnEndlessPictureIsBoundedFromItsFirstByteAndGivenUpAtTheLimit) {
  const std::int64_t limit = 16 * 1024 * 1024;
  nettests::EndlessChunkServer server;
  net::ImageCache cache;
  const auto farAhead = static_cast<size_t>(limit + nettests::socketBufferLimitBytes());
  size_t closed = 0;
  struct Case {
    std::string path;
    size_t connections;  // that the picture takes
  } cases[] = {{"/endless.png", 1}, {"/moved.png", 2}};
  for (const auto& [path, connections] : cases) {
    SCOPED_TRACE(path);
    const size_t connectionsBefore = server.connections();
    const std::int64_t residentBefore = nettests::residentBytesNow();
    Result result;
    // The pause a preempted thread makes, right after Qt has the download.
    net::BoundedReply::pauseForTests = [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); };
    cache.loadImage(server.url(path), result.completion());
    net::BoundedReply::pauseForTests = nullptr;
    // Once the picture comes, the app's thread is busy a while and takes nothing.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return server.connections() == connectionsBefore + connections && server.bodyBytesSent() > 0; }, 5))
        << "the picture never began";
    EXPECT_FALSE(server.waitForBodyBytes(farAhead, 0.4))
        << mib(server.bodyBytesSent()) << " read while the app's thread was busy";
    // The clock stands still: only the size limit ends the download.
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.calls == 1; }, 20))
        << "no outcome after " << mib(server.bodyBytesSent()) << " sent";
    EXPECT_TRUE(result.image.isNull());
    const std::int64_t residentAtClose = nettests::expectClosedAndMemoryStill(server, closed);
    const auto sent = static_cast<std::int64_t>(server.bodyBytesSent());
    EXPECT_GE(sent, limit);
    EXPECT_LE(sent, 2 * limit + nettests::socketBufferLimitBytes()) << mib(sent) << " sent";
    EXPECT_LT(residentAtClose - residentBefore, 2 * limit)
        << mib(residentBefore) << " resident before the download, " << mib(residentAtClose) << " when it closed";
  }
  EXPECT_EQ(server.redirects(), 1u);
  EXPECT_EQ(cache.diskSize(), 0u);
}

// A gzip-encoded picture that never ends decodes to far more than comes: Qt gives it up and
// says so, and the download ends then, with the clock standing still, its connection closed.
TEST_F(ImageCacheTest, AGzipEncodedEndlessPictureEndsWhenQtGivesItUp) {
  nettests::EndlessChunkServer server;
  net::ImageCache cache;
  size_t closed = 0;
  Result result;
  cache.loadImage(server.url("/gzip.png"), result.completion());
  ASSERT_TRUE(testsupport::waitUntil([&] { return result.calls == 1; }, 20))
      << "no outcome after " << mib(server.bodyBytesSent()) << " sent";
  EXPECT_TRUE(result.image.isNull());
  nettests::expectClosedAndMemoryStill(server, closed);
  EXPECT_EQ(cache.diskSize(), 0u);
}

TEST_F(ImageCacheTest, AnAddressSentElsewhereGivesThePictureFromThere) {
  const auto moved = [](const std::string& location, int status = 302) {
    Reply reply = Reply::text("", "text/html", status);
    reply.headers["Location"] = location;
    return reply;
  };
  devservice::LocalService elsewhere;
  elsewhere.recordRequests();
  ASSERT_TRUE(elsewhere.start());
  elsewhere.route("GET", "/blue.png", Reply::text(png(ui::Color::blueColor(), {4, 4}), "image/png"));
  service().route("GET", "/img/relative", moved("/img/red.png", 301));
  service().route("GET", "/img/twice", moved("/img/relative", 307));
  service().route("GET", "/img/away", moved(elsewhere.baseURL() + "/blue.png"));
  service().route("GET", "/img/loop", moved("/img/loop"));
  struct Case {
    std::string path;
    std::optional<QColor> colour;  // none: no picture
  } cases[] = {{"/img/relative", QColor(Qt::red)},
               {"/img/twice", QColor(Qt::red)},
               {"/img/away", QColor(Qt::blue)},
               {"/img/loop", std::nullopt}};
  net::ImageCache cache;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Result result;
    cache.loadImage(url(c.path), result.completion());
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.calls == 1; }));
    ASSERT_EQ(result.image.isNull(), !c.colour);
    if (c.colour) {
      EXPECT_EQ(colourOf(result.image), *c.colour);
      // Kept under the address asked for.
      EXPECT_FALSE(cache.cachedImage(url(c.path)).isNull());
    }
  }
  // A loop is given up after a few turns.
  EXPECT_LE(service().requestCount("GET", "/img/loop"), 11u);
  EXPECT_EQ(cache.diskCount(), 3);
}

TEST_F(ImageCacheTest, TheViewShowsTheLastAddressItWasGiven) {
  service().route("GET", "/img/slow.png", Reply::text(png(ui::Color::greenColor()), "image/png").held());
  net::ImageCache cache;
  auto cell = std::make_shared<ui::ImageView>();
  Result slow, fast;
  cache.setImage(cell, url("/img/slow.png"), placeholder, slow.completion());
  ASSERT_TRUE(waitForHeld(1, "/img/slow.png"));
  // The cell is reused for another row before the first picture came.
  cache.setImage(cell, url("/img/blue.png"), placeholder, fast.completion());
  ASSERT_TRUE(testsupport::waitUntil([&] { return fast.calls == 1; }));
  service().release("/img/slow.png");
  ASSERT_TRUE(testsupport::waitUntil([&] { return slow.calls == 1; }));
  EXPECT_EQ(colourOf(slow.image), QColor(Qt::green));  // its completion still runs
  EXPECT_EQ(colourOf(cell->image()), QColor(Qt::blue));
  EXPECT_EQ(cache.diskCount(), 2);
}

TEST_F(ImageCacheTest, LoadsOfOneAddressShareADownload) {
  service().route("GET", "/img/shared.png", Reply::text(red, "image/png").held());
  net::ImageCache cache;
  Result a, b;
  cache.loadImage(url("/img/shared.png"), a.completion());
  cache.loadImage(url("/img/shared.png"), b.completion());
  ASSERT_TRUE(waitForHeld(1, "/img/shared.png"));
  service().release("/img/shared.png");
  ASSERT_TRUE(testsupport::waitUntil([&] { return a.calls == 1 && b.calls == 1; }));
  EXPECT_TRUE(a.fromNetwork && b.fromNetwork);
  EXPECT_EQ(service().requestCount("GET", "/img/shared.png"), 1u);
}

TEST_F(ImageCacheTest, ButtonsGetThePictureOfOneState) {
  ui::Window window;
  auto screen = std::make_shared<ui::ViewController>();
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  auto avatar = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(20, 100, 60, 60));
  avatar->setTitle("头像");
  screen->view()->addSubview(avatar);
  testsupport::ScreenDriver driver(window);

  net::ImageCache cache;
  Result picture, background;
  cache.setImage(avatar, url("/img/red.png"), ui::ControlStateSelected, placeholder, picture.completion());
  cache.setBackgroundImage(avatar, url("/img/blue.png"), ui::ControlStateNormal, ui::Image(), background.completion());
  EXPECT_EQ(avatar->imageForState(ui::ControlStateSelected), placeholder);
  ASSERT_TRUE(testsupport::waitUntil([&] { return picture.calls == 1 && background.calls == 1; }));
  EXPECT_EQ(colourOf(avatar->imageForState(ui::ControlStateSelected)), QColor(Qt::red));
  EXPECT_EQ(colourOf(avatar->backgroundImageForState(ui::ControlStateNormal)), QColor(Qt::blue));
  EXPECT_TRUE(avatar->currentImage().isNull());  // not selected: the normal state has no picture
  avatar->setSelected(true);
  EXPECT_EQ(colourOf(avatar->currentImage()), QColor(Qt::red));
  EXPECT_EQ(driver.button("头像"), avatar);
}

TEST_F(ImageCacheTest, TheSharedCacheFollowsTheDataDirectory) {
  Result first;
  net::ImageCache::shared().loadImage(url("/img/red.png"), first.completion());
  ASSERT_TRUE(testsupport::waitUntil([&] { return first.calls == 1; }));
  EXPECT_EQ(net::ImageCache::shared().directory(), dataDir() / "ImageCache");
  EXPECT_EQ(net::ImageCache::shared().diskCount(), 1);
  net::ImageCache::shared().clearDisk();
}

// A picture that trickles (2 bytes a second) is given up when its time is up, counted from the
// load, redirects included, its connection closed: six of them no longer hold every connection to
// their host for ever, and a picture asked for afterwards comes.
TEST_F(ImageCacheTest, APictureThatTricklesIsGivenUpWhenItsTimeIsUpRedirectsIncluded) {
  nettests::TrickleServer server(red);
  net::ImageCache cache;  // 30 seconds a picture
  // As many as Qt opens connections to one host; the last goes through a redirect that comes late.
  std::array<Result, 6> results;
  for (size_t i = 0; i + 1 < results.size(); ++i) {
    cache.loadImage(server.url("/trickle.png?" + std::to_string(i)), results[i].completion());
  }
  cache.loadImage(server.url("/held-moved.png"), results.back().completion());
  ASSERT_TRUE(testsupport::waitUntil([&] { return server.trickling() == 5; }));
  clock().advance(20);
  server.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return server.trickling() == 6; }));
  clock().advance(9.9);
  for (const Result& result : results) EXPECT_EQ(result.calls, 0);
  clock().advance(0.2);
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return std::all_of(results.begin(), results.end(), [](const Result& r) { return r.calls == 1; });
  }, 5)) << "a trickling picture is not given up";
  for (const Result& result : results) EXPECT_TRUE(result.image.isNull());
  EXPECT_TRUE(testsupport::waitUntil([&] { return server.closedByClient() == 6; }, 5)) << server.closedByClient();

  Result later;
  cache.loadImage(server.url("/picture.png"), later.completion());
  ASSERT_TRUE(testsupport::waitUntil([&] { return later.calls == 1; }, 5));
  EXPECT_EQ(colourOf(later.image), QColor(Qt::red));
  EXPECT_EQ(cache.diskCount(), 1);
}

// A self-signed certificate for 127.0.0.1 and its key, in PEM.
std::pair<QByteArray, QByteArray> loopbackCertificate() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* alternative = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(certificate, alternative, -1);
  X509_EXTENSION_free(alternative);
  X509_sign(certificate, key, EVP_sha256());
  auto pem = [](const std::function<void(BIO*)>& write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray bytes(data, static_cast<int>(length));
    BIO_free(bio);
    return bytes;
  };
  const QByteArray certificatePem = pem([&](BIO* bio) { PEM_write_bio_X509(bio, certificate); });
  const QByteArray keyPem =
      pem([&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
  X509_free(certificate);
  EVP_PKEY_free(key);
  return {certificatePem, keyPem};
}

// An https server on loopback, on the test's own event loop, with the certificate the process
// trusts while it lives: each path answers with its reply text.
class LoopbackHttpsServer {
 public:
  LoopbackHttpsServer() : before_(QSslConfiguration::defaultConfiguration()) {
    const auto [certificatePem, keyPem] = loopbackCertificate();
    const QSslCertificate certificate(certificatePem, QSsl::Pem);
    QSslConfiguration trusting = before_;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    QSslConfiguration own = QSslConfiguration::defaultConfiguration();
    own.setLocalCertificate(certificate);
    own.setPrivateKey(QSslKey(keyPem, QSsl::Ec, QSsl::Pem));
    own.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(own);
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        answer(socket);
      }
    });
  }
  ~LoopbackHttpsServer() { QSslConfiguration::setDefaultConfiguration(before_); }

  std::string url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
  }
  void route(const std::string& path, const std::string& reply) { replies_[path] = reply; }
  int requests(const std::string& path) const { return requests_.count(path) ? requests_.at(path) : 0; }

 private:
  void answer(QTcpSocket* socket) {
    QByteArray& received = received_[socket];
    received += socket->readAll();
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QList<QByteArray> line = received.left(received.indexOf("\r\n")).split(' ');
    const std::string path = line.size() > 1 ? line[1].toStdString() : std::string();
    received_.erase(socket);
    ++requests_[path];
    const auto reply = replies_.find(path);
    socket->write(reply != replies_.end() ? QByteArray::fromStdString(reply->second)
                                          : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
  }

  QSslConfiguration before_;
  QSslServer server_;
  std::map<std::string, std::string> replies_;
  std::map<std::string, int> requests_;
  std::map<QTcpSocket*, QByteArray> received_;
};

std::string redirectTo(const std::string& location) {
  return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

// A picture on https is followed to another https address, never to a plain http one: what the
// secure page asked for would go out, and come back, in the open.
TEST_F(ImageCacheTest, AnHttpsPictureIsNeverFollowedToPlainHttp) {
  LoopbackHttpsServer secure;
  secure.route("/picture.png", "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                   std::to_string(red.size()) + "\r\n\r\n" + red);
  secure.route("/to-https.png", redirectTo(secure.url("/picture.png")));
  secure.route("/to-http.png", redirectTo(url("/img/blue.png")));
  struct Case {
    const char* path;
    bool comes;
  } cases[] = {{"/picture.png", true}, {"/to-https.png", true}, {"/to-http.png", false}};
  net::ImageCache cache;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result result;
    cache.loadImage(secure.url(c.path), result.completion());
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.calls == 1; }));
    EXPECT_EQ(secure.requests(c.path), 1);
    ASSERT_EQ(result.image.isNull(), !c.comes);
    if (c.comes) {
      EXPECT_EQ(colourOf(result.image), QColor(Qt::red));
    }
  }
  EXPECT_EQ(service().requestCount("GET", "/img/blue.png"), 0u);
  EXPECT_EQ(cache.diskCount(), 2);
}

}  // namespace
