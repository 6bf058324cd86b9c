// The demo's service keeps its address from one start to the next on a data directory, so that
// the addresses the app kept (the launch page's picture, an avatar) still answer: the port of the
// last start when it is free, another one, said on its error output, when it is not; `--port N`
// asks for one port and refuses the start when it cannot be had.
#include "api/UJLoginStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/RKAppDelegate.h"
#include "tests/support/AppTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RawRequest.h"
#include "tests/support/SilentPort.h"
#include "tests/support/VncScreen.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <httplib.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace serviceporttest {

using ::testing::HasSubstr;
using testsupport::SilentPort;

using Finished = testsupport::ProgramRun;

int portOf(const std::string& address) {
  const size_t colon = address.rfind(':');
  return colon == std::string::npos ? 0 : std::atoi(address.c_str() + colon + 1);
}

std::string textOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ServicePortTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    env_ = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env_.remove(name);
    env_.insert("HOME", QString::fromStdString(dataDir().string()));
    env_.insert("XDG_DATA_HOME", QString::fromStdString((dataDir() / "home").string()));
  }

  std::filesystem::path demo() const { return dataDir() / "demo"; }
  std::filesystem::path portFile(const std::filesystem::path& data) const { return data / "demo-service" / "port"; }

  // Starts the service on `data` and reads the address it names; empty when it names none.
  std::string start(QProcess& service, const std::filesystem::path& data, const std::vector<std::string>& more = {}) {
    QStringList arguments{"--data-dir", QString::fromStdString(data.string())};
    for (const auto& argument : more) arguments << QString::fromStdString(argument);
    return testsupport::startForAddress(service, ORVALO_SERVICE_EXECUTABLE, arguments, env_, 60);
  }
  // Ends a service by ending its input, as the app does; what it said on its error output.
  std::string end(QProcess& service) {
    service.closeWriteChannel();
    EXPECT_TRUE(service.state() == QProcess::NotRunning || service.waitForFinished(10000));
    EXPECT_EQ(service.exitCode(), 0);
    return service.readAllStandardError().toStdString();
  }
  // Runs a program to its end, its input closed at once.
  Finished run(const char* program, const std::vector<std::string>& arguments) {
    return testsupport::runProgram(program, arguments, env_, 120);
  }

  QProcessEnvironment env_;
};

// Two starts on one directory name one address, and what the first one gave an address of (a
// picture uploaded as an avatar is) answers at it on the second. The port is kept, owner-only, in
// the directory's "demo-service" folder.
TEST_F(ServicePortTest, TwoStartsOnOneDirectoryAnswerAtOneAddress) {
  std::string picture;
  QProcess first;
  const std::string address = start(first, demo());
  ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
  {
    const int port = portOf(address);
    const std::string token = demotest::seededToken(port);
    ASSERT_FALSE(token.empty());
    const long long nowMs = demotest::wallClockMillis();
    const std::string target = "/v2/api/configuration/qiniu_token";
    httplib::Client client(address);
    client.set_keep_alive(false);
    const auto given = client.Get(target, demotest::signedAs(demotest::kSeededPhone, token,
                                                             demotest::signingSourceOf(port, target), nowMs));
    ASSERT_TRUE(given);
    const auto uploadToken = foundation::parseJson(given->body);
    ASSERT_TRUE(uploadToken && (*uploadToken)["data"].is_object()) << given->body;
    const auto sent = client.Post("/", httplib::MultipartFormDataItems{
                                           {"token", (*uploadToken)["data"].value("_default", ""), "", ""},
                                           {"file", "avatar bytes", "a.jpg", "image/jpeg"}});
    ASSERT_TRUE(sent);
    const auto key = foundation::parseJson(sent->body);
    ASSERT_TRUE(key && key->is_object() && !key->value("key", "").empty()) << sent->body;
    // The address a user's avatar is given: this service's own.
    picture = address + "/demo/uploads/" + key->value("key", "");
  }
  EXPECT_EQ(end(first), "");
  EXPECT_EQ(textOf(portFile(demo())), std::to_string(portOf(address)) + "\n");
  struct stat kept {};
  ASSERT_EQ(::stat(portFile(demo()).c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 0777, 0600u);

  QProcess second;
  EXPECT_EQ(start(second, demo()), address);
  httplib::Client client(address);
  client.set_keep_alive(false);
  const auto served = client.Get(picture.substr(address.size()));
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, "avatar bytes");
  EXPECT_EQ(end(second), "");
}

// The kept port cannot be had: another program listens on it, another demo's service (of a copy
// of the directory) serves on it, or the file holds no port. The service serves on another port,
// says why in one line before it names its address, and keeps that port for the next start.
TEST_F(ServicePortTest, APortThatCannotBeHadGivesAnotherAddressAndALineThatSaysWhy) {
  QProcess first;
  const std::string address = start(first, demo());
  ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
  auto peakKiBOf = [](const QProcess& service) {
    return testsupport::statusKiB("/proc/" + std::to_string(service.processId()) + "/status", "VmHWM");
  };
  // What a start holds at most, its seed included.
  const long long usualKiB = peakKiBOf(first);
  ASSERT_GT(usualKiB, 0);
  end(first);
  const int kept = portOf(address);
  const std::string taken = "orvalo_service: port " + std::to_string(kept) + ", which the last start on " +
                            demo().string() + " used, cannot be had (another program uses it): serving on port ";
  enum class Holder { aSocket, anotherService, none };
  const std::string noPort = "orvalo_service: " + portFile(demo()).string() + " holds no port: it is passed over, and a free port taken\n";
  auto holding = [](const std::string& text) {
    return [text](const std::filesystem::path& file) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; };
  };
  const struct {
    const char* what;
    Holder holder;
    std::function<void(const std::filesystem::path&)> make;  // makes the port file before the start
    std::string says;
  } cases[] = {
      {"another program listens on it", Holder::aSocket, holding(std::to_string(kept) + "\n"), taken},
      {"another demo's service serves on it", Holder::anotherService, holding(std::to_string(kept) + "\n"), taken},
      {"the file holds a number past the ports", Holder::none, holding("99999\n"), noPort},
      {"the file holds no number", Holder::none, holding(std::string("\x7f" "ELF\0\0", 6)), noPort},
      // Opening a pipe for reading waits for a writer, which never comes.
      {"a pipe in the file's place", Holder::none,
       [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, noPort},
      // Read whole, it would take a gigabyte of memory (it takes none of the disk).
      {"a file of 1 GB that begins with the port", Holder::none,
       [&](const std::filesystem::path& file) {
         std::ofstream(file, std::ios::binary | std::ios::trunc) << kept << "\n";
         std::filesystem::resize_file(file, std::uintmax_t{1} << 30);
       },
       noPort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(portFile(demo()));
    c.make(portFile(demo()));
    std::unique_ptr<SilentPort> socket;
    QProcess other;
    if (c.holder == Holder::aSocket) {
      socket = std::make_unique<SilentPort>(kept);
      ASSERT_TRUE(socket->ok());
    } else if (c.holder == Holder::anotherService) {
      const auto copy = dataDir() / "copy";
      std::filesystem::create_directories(copy / "demo-service");
      std::filesystem::copy_file(portFile(demo()), portFile(copy), std::filesystem::copy_options::overwrite_existing);
      ASSERT_EQ(start(other, copy), address);
    }
    QProcess service;
    const std::string moved = start(service, demo());
    ASSERT_EQ(moved.rfind("http://127.0.0.1:", 0), 0u) << moved << service.readAllStandardError().toStdString();
    EXPECT_NE(moved, address);
    const long long peakKiB = peakKiBOf(service);
    EXPECT_LT(peakKiB - usualKiB, 256 * 1024) << "usual " << usualKiB / 1024 << " MB, peak " << peakKiB / 1024 << " MB";
    const std::string said = end(service);
    EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    if (c.holder != Holder::none) {
      EXPECT_THAT(said, HasSubstr(" port " + std::to_string(portOf(moved)) + " instead"));
    }
    // The next start takes the port this one used.
    EXPECT_EQ(textOf(portFile(demo())), std::to_string(portOf(moved)) + "\n");
    if (c.holder == Holder::anotherService) end(other);
  }
}

// A data directory copied with links (`cp -al`, or a port file linked to another directory's): a
// start of the copy that cannot have the port it finds keeps its own port in a file of its own,
// and the file it was linked to still holds the port it held.
TEST_F(ServicePortTest, AStartKeepsItsPortWithoutWritingThroughALink) {
  SilentPort taken;
  ASSERT_TRUE(taken.ok());
  const auto original = portFile(demo());
  const auto copy = dataDir() / "copy";
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path& to, const std::filesystem::path& link)> link;
  } cases[] = {
      {"a hard link", [](const auto& to, const auto& link) { std::filesystem::create_hard_link(to, link); }},
      {"a symbolic link", [](const auto& to, const auto& link) { std::filesystem::create_symlink(to, link); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(demo());
    std::filesystem::remove_all(copy);
    std::filesystem::create_directories(original.parent_path());
    std::filesystem::create_directories(portFile(copy).parent_path());
    std::ofstream(original, std::ios::binary) << taken.port() << "\n";
    c.link(original, portFile(copy));

    QProcess service;
    const std::string address = start(service, copy);
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address << service.readAllStandardError().toStdString();
    EXPECT_NE(portOf(address), taken.port());
    EXPECT_THAT(end(service), HasSubstr("port " + std::to_string(taken.port()) + ", which the last start on " +
                                        copy.string() + " used, cannot be had"));
    EXPECT_EQ(textOf(portFile(copy)), std::to_string(portOf(address)) + "\n");
    EXPECT_EQ(textOf(original), std::to_string(taken.port()) + "\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(portFile(copy))));
  }
}

// `--port N` serves on N, kept for the next start; a port another program uses refuses the start
// with one line that names it and why, before any address, and `orvalo --demo --port N` says the
// demo did not start.
TEST_F(ServicePortTest, APortAskedForIsThatPortOrNoStart) {
  const int wanted = testsupport::freeLoopbackPort();
  ASSERT_GT(wanted, 0);
  QProcess service;
  EXPECT_EQ(start(service, demo(), {"--port", std::to_string(wanted)}), "http://127.0.0.1:" + std::to_string(wanted));
  EXPECT_EQ(end(service), "");
  EXPECT_EQ(textOf(portFile(demo())), std::to_string(wanted) + "\n");

  SilentPort holder(wanted);
  ASSERT_TRUE(holder.ok());
  const std::string refusal = "orvalo_service: cannot serve on port " + std::to_string(wanted) +
                              " of 127.0.0.1: another program uses it; give another --port, or none to take a free one\n";
  const Finished refused = run(ORVALO_SERVICE_EXECUTABLE, {"--data-dir", demo().string(), "--port", std::to_string(wanted)});
  ASSERT_TRUE(refused.exitedNormally) << refused.err;
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_EQ(refused.err, refusal);
  EXPECT_EQ(refused.out, "");

  const Finished app = run(ORVALO_EXECUTABLE, {"--demo", "--data-dir", demo().string(), "--port", std::to_string(wanted),
                                               "--screenshot", (dataDir() / "shot.png").string()});
  ASSERT_TRUE(app.exitedNormally) << app.err;
  EXPECT_EQ(app.exitCode, 2) << app.err;
  EXPECT_THAT(app.err, HasSubstr(refusal));
  EXPECT_THAT(app.err, HasSubstr("orvalo: the local service did not start"));
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "shot.png"));
}

// A --port that is no port is refused at once by either program, which says so and starts nothing.
TEST_F(ServicePortTest, APortThatIsNoPortIsRefused) {
  for (const char* value : {"0", "65536", "99999999999", "-1", "+80", "8080x", " 80", "0x50", ""}) {
    SCOPED_TRACE(std::string("'") + value + "'");
    const Finished service = run(ORVALO_SERVICE_EXECUTABLE, {"--data-dir", demo().string(), "--port", value});
    ASSERT_TRUE(service.exitedNormally) << service.err;
    EXPECT_EQ(service.exitCode, 2);
    EXPECT_THAT(service.err, HasSubstr("orvalo_service: --port wants a port number from 1 to 65535, got '" +
                                       std::string(value) + "'"));
    EXPECT_EQ(service.out, "");
    const Finished app = run(ORVALO_EXECUTABLE, {"--demo", "--data-dir", demo().string(), "--port", value,
                                                 "--screenshot", (dataDir() / "shot.png").string()});
    ASSERT_TRUE(app.exitedNormally) << app.err;
    EXPECT_EQ(app.exitCode, 2);
    EXPECT_THAT(app.err, HasSubstr("orvalo: --port wants a port number from 1 to 65535, got '" + std::string(value) + "'"));
  }
  EXPECT_FALSE(std::filesystem::exists(demo())) << "a refused start made the data directory";
  const Finished missing = run(ORVALO_SERVICE_EXECUTABLE, {"--port"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_THAT(missing.err, HasSubstr("orvalo_service: --port wants a port number from 1 to 65535\n"));
  const Finished withoutDemo = run(ORVALO_EXECUTABLE, {"--port", "8080"});
  EXPECT_EQ(withoutDemo.exitCode, 2);
  EXPECT_THAT(withoutDemo.err, HasSubstr("orvalo: --port is the port of the demo's service: give it with --demo"));

  // Both say how the port is chosen.
  const Finished appHelp = run(ORVALO_EXECUTABLE, {"--help"});
  EXPECT_THAT(appHelp.out, HasSubstr("--port <N>"));
  EXPECT_THAT(appHelp.out, HasSubstr("last start"));
  const Finished serviceHelp = run(ORVALO_SERVICE_EXECUTABLE, {"--help"});
  EXPECT_THAT(serviceHelp.out, HasSubstr("--port N"));
  EXPECT_THAT(serviceHelp.out, HasSubstr("the port the last start on DIR used"));
}

// The seeded launch ad, kept from an earlier start of the demo on the directory, is shown by a
// later start with its own picture, not the launch image that stands in for it until it arrives:
// its address, with the earlier start's port, answers.
TEST_F(ServicePortTest, TheAppsSecondStartShowsTheSeededLaunchAdsOwnPicture) {
  // The seeded user logs in on the demo's own service, and the login is stored as the app does.
  Json login, page;
  {
    QProcess service;
    const std::string address = start(service, demo());
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    httplib::Client client(address);
    client.set_keep_alive(false);
    const auto reply = client.Post("/api/user/authentication", httplib::Params{{"phoneNo", demotest::kSeededPhone},
                                                                               {"password", demotest::kSeededPassword},
                                                                               {"appCode", "Orvalo_iOS"}});
    ASSERT_TRUE(reply);
    const auto body = foundation::parseJson(reply->body);
    ASSERT_TRUE(body && body->is_object()) << reply->body;
    login = body->value("data", Json());
    // The launch page as the home of an earlier run keeps it: a first run's home may find its
    // city before the district list has come, and then asks for none.
    const auto opened = client.Get("/v2/api/openpage/0");
    ASSERT_TRUE(opened);
    const auto pageBody = foundation::parseJson(opened->body);
    ASSERT_TRUE(pageBody && pageBody->is_object()) << opened->body;
    page = pageBody->value("data", Json());
    ASSERT_TRUE(page.is_object() && !page.empty()) << opened->body;
    end(service);
  }
  foundation::UserDefaults::setDataDirectory(demo());
  foundation::UserDefaults::standardUserDefaults().setObject(RKAppDelegate::kDoNotShowGuideKey, true);
  foundation::UserDefaults::standardUserDefaults().setObject("USERDEFAULTS_OPENPAGE", page);
  UJLoginStore::storeLogin(std::string(demotest::kSeededPhone), login);
  restartDefaults();

  // A first run keeps the launch page (asking its city's again once it knows the city).
  const Finished firstRun =
      run(ORVALO_EXECUTABLE, {"--demo", "--data-dir", demo().string(), "--screenshot", (dataDir() / "home.png").string()});
  ASSERT_EQ(firstRun.exitCode, 0) << firstRun.err;
  foundation::UserDefaults::setDataDirectory(demo());
  const Json stored = foundation::UserDefaults::standardUserDefaults().objectForKey("USERDEFAULTS_OPENPAGE");
  restartDefaults();
  ASSERT_TRUE(stored.is_object()) << firstRun.err;
  const std::string img = stored.value("img", "");
  ASSERT_EQ(img.rfind("http://127.0.0.1:", 0), 0u) << stored.dump();
  EXPECT_THAT(img, ::testing::EndsWith("/demo/images/launch01.png"));

  // The second start, in a window a person looks at.
  const int screen = testsupport::freeLoopbackPort();
  ASSERT_GT(screen, 0);
  QProcessEnvironment shown = env_;
  shown.insert("QT_QPA_PLATFORM", QString("vnc:size=375x667:port=%1").arg(screen));
  QProcess app;
  app.setProcessEnvironment(shown);
  app.start(ORVALO_EXECUTABLE, {"--demo", "--data-dir", QString::fromStdString(demo().string())});
  ASSERT_TRUE(app.waitForStarted(10000));
  testsupport::VncScreen person;
  ASSERT_TRUE(person.connect(screen, app)) << app.readAllStandardError().toStdString();

  // The ad's picture, as the overlay fills the window with it, and the launch image it stands on.
  const QImage ad = QImage::fromData(QByteArray::fromStdString(*foundation::Bundle::dataForResource("demo/images/launch01.png")))
                        .scaled(375, 667, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
  const QImage standIn = QImage(QString::fromStdString(
                                    (foundation::Bundle::resourceDirectory() / "images" / "LaunchImage-800-667h.png").string()))
                             .scaled(375, 667)
                             .convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(ad.isNull());
  ASSERT_FALSE(standIn.isNull());
  // How much of a frame is `picture`: the share of points, on a grid over the whole window, whose
  // colour is within a little of its own.
  auto shareOf = [](const QImage& frame, const QImage& picture) {
    if (frame.size() != picture.size()) return 0.0;
    int alike = 0, all = 0;
    for (int y = 3; y < frame.height(); y += 7) {
      for (int x = 3; x < frame.width(); x += 7) {
        const QRgb a = frame.pixel(x, y), b = picture.pixel(x, y);
        alike += std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24 &&
                 std::abs(qBlue(a) - qBlue(b)) <= 24;
        ++all;
      }
    }
    return static_cast<double>(alike) / all;
  };
  ASSERT_LT(shareOf(ad, standIn), 0.6) << "the two pictures must be told apart";
  bool sawStandIn = false;
  const bool sawAd = person.waitForFrame([&](const QImage& frame) {
    sawStandIn = sawStandIn || shareOf(frame, standIn) > 0.95;
    return shareOf(frame, ad) > 0.95;
  });
  if (!sawAd) person.frame().save(QString::fromStdString((dataDir() / "last-frame.png").string()));
  app.terminate();
  app.waitForFinished(20000);
  const std::string said = app.readAllStandardError().toStdString();
  EXPECT_TRUE(sawAd) << (sawStandIn ? "only the stand-in launch image showed; " : "") << said;
  EXPECT_THAT(said, HasSubstr("orvalo: local service with demo data at " + img.substr(0, img.find("/demo/"))));
}

}  // namespace serviceporttest
