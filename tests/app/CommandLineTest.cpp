// The executable as a user runs it: help, version and mistakes on the command line need no display
// and never abort; without a display it says so or runs offscreen; a demo run keeps its own data.
#include "api/UJLoginStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/AppTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ProgramRun.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

using Outcome = testsupport::ProgramRun;

class CommandLineTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // No display, no platform chosen, and a home of its own.
    env_ = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QTWEBENGINE_CHROMIUM_FLAGS"}) {
      env_.remove(name);
    }
    env_.insert("HOME", QString::fromStdString(dataDir().string()));
    env_.insert("XDG_DATA_HOME", QString::fromStdString((dataDir() / "data").string()));
  }

  Outcome run(const std::vector<std::string>& arguments, double boundSeconds = 60,
              const char* program = ORVALO_EXECUTABLE) {
    return testsupport::runProgram(program, arguments, env_, boundSeconds);
  }

  std::filesystem::path write(const std::string& name, const std::string& text) {
    auto file = dataDir() / name;
    std::ofstream(file) << text;
    return file;
  }

  // The seeded user logs in on the demo's own service, and the login is stored in `folder` as
  // the app stores it, past the guide of a first start; with `launchPage`, the district's launch
  // page too, as the app stores it for its next start.
  void storeSeededLogin(const std::filesystem::path& folder, bool launchPage = false) {
    Json login, page;
    {
      QProcess service;
      service.start(ORVALO_SERVICE_EXECUTABLE, {"--data-dir", QString::fromStdString(folder.string())});
      ASSERT_TRUE(service.waitForStarted(5000));
      while (!service.canReadLine() && service.waitForReadyRead(5000)) {
      }
      const std::string address = service.readLine().trimmed().toStdString();
      ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
      httplib::Client client(address);
      client.set_keep_alive(false);
      auto reply = client.Post("/api/user/authentication", httplib::Params{{"phoneNo", demotest::kSeededPhone},
                                                                           {"password", demotest::kSeededPassword},
                                                                           {"appCode", "Orvalo_iOS"}});
      ASSERT_TRUE(reply);
      auto body = foundation::parseJson(reply->body);
      ASSERT_TRUE(body && body->is_object()) << reply->body;
      login = body->value("data", Json());
      if (launchPage) {
        auto opened = client.Get("/v2/api/openpage/0");
        ASSERT_TRUE(opened);
        auto pageBody = foundation::parseJson(opened->body);
        ASSERT_TRUE(pageBody && pageBody->is_object()) << opened->body;
        page = pageBody->value("data", Json());
        ASSERT_TRUE(page.is_object() && !page.empty()) << opened->body;
      }
      service.closeWriteChannel();
      ASSERT_TRUE(service.waitForFinished(10000));
    }
    foundation::UserDefaults::setDataDirectory(folder);
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject("USERDEFAULTS_DO_NOT_SHOW_GUIDE", true);
    if (launchPage) defaults.setObject("USERDEFAULTS_OPENPAGE", page);
    UJLoginStore::storeLogin(std::string(demotest::kSeededPhone), login);
    ASSERT_TRUE(defaults.stringForKey(UJLoginStore::kTokenKey));
    defaults.synchronize();
    restartDefaults();
  }

  // The share of pixels of two pictures of one size that differ plainly.
  static double differingShare(const QImage& a, const QImage& b) {
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60) {
          ++differing;
        }
      }
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
  }
  // The share of the pixels of lines `top` to `bottom` in plain colour (not white, grey or black).
  static double colourfulShare(const QImage& image, int top, int bottom) {
    long colourful = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 60) ++colourful;
      }
    }
    return static_cast<double>(colourful) / (static_cast<double>(image.width()) * std::max(1, bottom - top));
  }
  // Bands of lines between `top` and `bottom` that hold ink darker than `grey` (text, icons),
  // parted by lines without.
  static int inkBands(const QImage& image, int top, int bottom, int grey) {
    int bands = 0;
    bool inBand = false;
    for (int y = top; y < bottom; ++y) {
      int ink = 0;
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < grey) ++ink;
      }
      const bool inked = ink >= 2;
      if (inked && !inBand) ++bands;
      inBand = inked;
    }
    return bands;
  }

  QProcessEnvironment env_;
};

TEST_F(CommandLineTest, HelpAndVersionNeedNoDisplay) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    Outcome help = run({option});
    ASSERT_TRUE(help.exitedNormally) << help.err;
    EXPECT_EQ(help.exitCode, 0) << help.err;
    for (const char* listed : {"--service", "--data-dir", "--location", "--demo", "--push", "--screenshot",
                               "--config", "--version"}) {
      EXPECT_THAT(help.out, HasSubstr(listed));
    }
    EXPECT_THAT(help.out, HasSubstr("Usage: orvalo"));
  }
  Outcome version = run({"--version"});
  ASSERT_TRUE(version.exitedNormally) << version.err;
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "orvalo " + foundation::Bundle::shortVersion() + "\n");
}

TEST_F(CommandLineTest, MistakesAreRefusedAtOnceWithAReason) {
  const std::string deepPush = "{\"topage\":" + std::string(60000, '[') + std::string(60000, ']') + "}";
  const std::string textService = write("text-service.json", R"({"service": "http://127.0.0.1:9"})").string();
  const std::string deepConfig =
      write("deep.json", "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}").string();
  struct Case {
    std::vector<std::string> arguments;
    const char* said;
  } cases[] = {
      {{"--bogus"}, "Unknown option 'bogus'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--service"}, "Missing value after '--service'"},
      {{"--service", "ftp://127.0.0.1/"}, "--service wants an http or https URL"},
      {{"--service", "127.0.0.1:8080"}, "--service wants an http or https URL"},
      {{"--service", "http://user@127.0.0.1:8080"}, "--service wants an http or https URL"},
      {{"--location", "0x1p4,5"}, "--location wants LAT,LON"},
      {{"--location", "31.2,inf"}, "--location wants LAT,LON"},
      {{"--location", "3e1,121"}, "--location wants LAT,LON"},
      {{"--location", "91,0"}, "--location wants LAT,LON"},
      // Numbers no double holds, too large or so small they underflow.
      {{"--location", "31.2," + std::string(309, '9')}, "--location wants LAT,LON in degrees (latitude -90 to 90"},
      {{"--location", std::string(400, '1') + ".5,121"}, "--location wants LAT,LON"},
      {{"--location", "0." + std::string(400, '0') + "1,121"}, "--location wants LAT,LON"},
      {{"--location", "31.2,-0." + std::string(330, '0') + "7"}, "--location wants LAT,LON"},
      {{"--push", "{"}, "--push: the push is not valid JSON"},
      {{"--push", deepPush}, "--push: the push nests too deeply"},
      {{"--config", textService}, "\"service\" is not an object"},
      {{"--config", deepConfig}, "nests too deeply"},
      {{"--config", (dataDir() / "missing.json").string()}, "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1].substr(0, 40) : ""));
    Outcome mistake = run(c.arguments);
    ASSERT_TRUE(mistake.exitedNormally) << mistake.err;
    EXPECT_EQ(mistake.exitCode, 2) << mistake.err;
    EXPECT_THAT(mistake.err, HasSubstr(c.said));
  }
}

TEST_F(CommandLineTest, WithoutADisplayItSaysSoInsteadOfAborting) {
  Outcome none = run({"--demo"});
  ASSERT_TRUE(none.exitedNormally) << none.err;
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_THAT(none.err, HasSubstr("no display found"));

  // A platform chosen on the command line is Qt's to open.
  Outcome chosen = run({"-platform", "offscreen", "--demo", "--screenshot", (dataDir() / "shot.png").string()});
  ASSERT_TRUE(chosen.exitedNormally) << chosen.err;
  EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_THAT(chosen.err, ::testing::Not(HasSubstr("no display")));

  // A display that is named but cannot be reached.
  env_.insert("DISPLAY", ":97");
  Outcome unreachable = run({"--demo"});
  ASSERT_TRUE(unreachable.exitedNormally) << unreachable.err;
  EXPECT_EQ(unreachable.exitCode, 1);
  EXPECT_THAT(unreachable.err, HasSubstr("cannot open a window"));
}

TEST_F(CommandLineTest, ALaunchingPushIsLoggedInOneBoundedLine) {
  // A payload is the sender's to fill, up to what a push may carry; its text has characters of
  // several bytes, so that the cut falls inside one.
  std::string filler;
  while (filler.size() < 60000) filler += "推送";
  const Json payload = {{"topage", "shop"}, {"id", "7"}, {"note", filler}};
  Outcome launched = run({"--demo", "--push", payload.dump(), "--screenshot", (dataDir() / "push.png").string()});
  ASSERT_TRUE(launched.exitedNormally) << launched.err.substr(0, 2000);
  ASSERT_EQ(launched.exitCode, 0) << launched.err.substr(0, 2000);
  const size_t at = launched.err.find("push: received ");
  ASSERT_NE(at, std::string::npos) << launched.err.substr(0, 2000);
  const std::string line = launched.err.substr(at, launched.err.find('\n', at) - at);
  EXPECT_LE(line.size(), 400u);
  EXPECT_THAT(line, HasSubstr(R"(push: received {"id":"7","note":"推送推送)"));
  EXPECT_THAT(line, ::testing::EndsWith("… (" + std::to_string(foundation::toJsonText(payload).size()) + " bytes)"));
  // Cut between characters: the line is UTF-8 still.
  EXPECT_TRUE(QString::fromUtf8(line.data(), static_cast<int>(line.size())).toUtf8().toStdString() == line);
  EXPECT_EQ(launched.err.find(filler), std::string::npos);
}

// A demo whose service cannot use its database does not start, and says why: the service's line
// that names the file, then the app's own.
TEST_F(CommandLineTest, ADemoWhoseServiceCannotUseItsDatabaseSaysWhy) {
  const auto chosen = dataDir() / "chosen";
  const auto file = chosen / "demo-service" / "demo.sqlite3";
  std::filesystem::create_directories(file.parent_path());
  // Tables another program made under the demo's names.
  ASSERT_EQ(testsupport::OtherProgram(file).run(
                "CREATE TABLE users(id INTEGER PRIMARY KEY, phone TEXT, password_digest TEXT, record TEXT);"),
            "");
  Outcome demo = run({"--demo", "--data-dir", chosen.string(), "--screenshot", (dataDir() / "shot.png").string()});
  ASSERT_TRUE(demo.exitedNormally) << demo.err;
  EXPECT_EQ(demo.exitCode, 2) << demo.err;
  EXPECT_THAT(demo.err, HasSubstr("orvalo_service: the demo's database " + file.string() +
                                  " is not the demo's: its table users has no column token"));
  EXPECT_THAT(demo.err, HasSubstr("orvalo: the local service did not start"));
  EXPECT_THAT(demo.err, HasSubstr("it ended with exit code 2"));
}

TEST_F(CommandLineTest, ADemoRunOffscreenKeepsItsDataApartFromTheRealService) {
  const auto shot = dataDir() / "first.png";
  Outcome demo = run({"--demo", "--screenshot", shot.string()});
  ASSERT_TRUE(demo.exitedNormally) << demo.err;
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  EXPECT_THAT(demo.err, HasSubstr("running offscreen"));
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_TRUE(std::filesystem::exists(dataDir() / "data" / "orvalo-demo" / "defaults.json"));
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "data" / "orvalo"));

  // A chosen data directory is used as it is, demo or not.
  const auto chosen = dataDir() / "chosen";
  Outcome chosenDemo = run({"--demo", "--data-dir", chosen.string(), "--screenshot", shot.string()});
  ASSERT_EQ(chosenDemo.exitCode, 0) << chosenDemo.err;
  EXPECT_TRUE(std::filesystem::exists(chosen / "defaults.json"));
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "data" / "orvalo"));
}

// A screenshot of a logged-in start: its home scrolls a notice and turns its banners without
// end, and the screen is saved once everything else rests, not when the run's bound gives way.
TEST_F(CommandLineTest, ALoggedInScreenshotIsSavedOnceTheRestOfTheScreenRests) {
  const auto chosen = dataDir() / "chosen";
  ASSERT_NO_FATAL_FAILURE(storeSeededLogin(chosen));

  const auto shot = dataDir() / "home.png";
  Outcome demo = run({"--demo", "--data-dir", chosen.string(), "--screenshot", shot.string()});
  ASSERT_TRUE(demo.exitedNormally) << demo.err;
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_THAT(demo.err, ::testing::Not(HasSubstr("did not settle"))) << demo.err;
  // Still logged in: the login was the service's own, and the screen saved was the user's home.
  foundation::UserDefaults::setDataDirectory(chosen);
  EXPECT_TRUE(foundation::UserDefaults::standardUserDefaults().stringForKey(UJLoginStore::kTokenKey));
  restartDefaults();
}

// A returning start has the district's launch page stored from the run before. A window shows it;
// a screenshot passes over it and saves the home under it, with its feed, as soon as that rests:
// neither the bundle's placeholder nor the page's picture, and well within the settle bound.
TEST_F(CommandLineTest, AReturningLoggedInScreenshotShowsTheHomeFeedPastTheLaunchPage) {
  const auto chosen = dataDir() / "chosen";
  ASSERT_NO_FATAL_FAILURE(storeSeededLogin(chosen, true));
  // The run before, which keeps what a start fetches (the district list among it).
  Outcome before = run({"--demo", "--data-dir", chosen.string(), "--screenshot", (dataDir() / "first.png").string()});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  foundation::UserDefaults::setDataDirectory(chosen);
  const Json page = foundation::UserDefaults::standardUserDefaults().objectForKey("USERDEFAULTS_OPENPAGE");
  restartDefaults();
  ASSERT_TRUE(page.is_object() && page.value("type", -1) == 0) << page.dump();

  const auto shot = dataDir() / "home.png";
  QElapsedTimer clock;
  clock.start();
  Outcome demo = run({"--demo", "--data-dir", chosen.string(), "--screenshot", shot.string()});
  const double seconds = clock.elapsed() / 1000.0;
  ASSERT_TRUE(demo.exitedNormally) << demo.err;
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  // At rest the home settles in a few seconds; the bound leaves room for a busy machine and
  // fails a run that waits out the settle limit (10 s).
  EXPECT_LT(seconds, 8.0) << demo.err;

  QImage picture(QString::fromStdString(shot.string()));
  ASSERT_FALSE(picture.isNull());
  picture = picture.convertToFormat(QImage::Format_RGB32);
  for (const char* other : {"images/LaunchImage-800-667h.png", "demo/images/launch01.png"}) {
    SCOPED_TRACE(other);
    QImage launch(QString::fromStdString((foundation::Bundle::resourceDirectory() / other).string()));
    ASSERT_FALSE(launch.isNull());
    launch = launch.convertToFormat(QImage::Format_RGB32).scaled(picture.size());
    EXPECT_GT(differingShare(picture, launch), 0.5) << "the launch page was saved";
  }
  // The home: under its bar and notice a feed of rows, each with its picture and its lines of
  // text (the home with no feed shows grey there), and the tab bar at the foot.
  const double scale = picture.width() / 375.0;
  const int feedTop = static_cast<int>(106 * scale), feedBottom = static_cast<int>((667 - 49) * scale);
  EXPECT_GT(colourfulShare(picture, feedTop, feedBottom), 0.2) << "no pictures in the feed";
  EXPECT_GE(inkBands(picture, feedTop, feedBottom, 110), 3) << "no rows of text in the feed";
  EXPECT_GE(inkBands(picture, feedBottom, picture.height(), 200), 1) << "no tab bar";
}

// The demo's service on its own: a usage for --help, a refusal with the usage for a mistake, and
// by default the data directory `orvalo --demo` uses.
TEST_F(CommandLineTest, TheDemoServiceHelpsRefusesMistakesAndKeepsTheDemosData) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    Outcome help = run({option}, 60, ORVALO_SERVICE_EXECUTABLE);
    ASSERT_TRUE(help.exitedNormally) << help.err;
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_THAT(help.out, HasSubstr("Usage: orvalo_service"));
    EXPECT_THAT(help.out, HasSubstr("--data-dir"));
  }
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "data")) << "asking for help starts no service";

  const struct {
    std::vector<std::string> arguments;
    const char* said;
  } mistakes[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"stray"}, "unexpected argument stray"},
      {{"--data-dir"}, "--data-dir wants a directory"},
      {{"--data-dir", ""}, "--data-dir wants a directory"},
  };
  for (const auto& c : mistakes) {
    SCOPED_TRACE(c.arguments.front());
    Outcome mistake = run(c.arguments, 60, ORVALO_SERVICE_EXECUTABLE);
    ASSERT_TRUE(mistake.exitedNormally) << mistake.err;
    EXPECT_EQ(mistake.exitCode, 2) << mistake.err;
    EXPECT_THAT(mistake.err, HasSubstr(c.said));
    EXPECT_THAT(mistake.err, HasSubstr("Usage: orvalo_service"));
    EXPECT_TRUE(mistake.out.empty()) << mistake.out;
  }
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "data"));

  // Its input ends at once: it starts, prints its address and ends.
  Outcome served = run({}, 60, ORVALO_SERVICE_EXECUTABLE);
  ASSERT_TRUE(served.exitedNormally) << served.err;
  EXPECT_EQ(served.exitCode, 0) << served.err;
  EXPECT_THAT(served.out, HasSubstr("http://127.0.0.1:"));
  EXPECT_TRUE(std::filesystem::exists(dataDir() / "data" / "orvalo-demo" / "demo-service" / "demo.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "data" / "orvalo"));
}

}  // namespace

namespace {

TEST_F(CommandLineTest, ALaterStartHandsItsPushAndURLToTheRunningApp) {
  const std::string data = (dataDir() / "shared").string();
  QProcessEnvironment shown = env_;
  shown.insert("QT_QPA_PLATFORM", "offscreen");
  shown.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
  QProcess running;
  running.setProcessEnvironment(shown);
  running.start(ORVALO_EXECUTABLE, {"--demo", "--data-dir", QString::fromStdString(data)});
  ASSERT_TRUE(running.waitForStarted());

  // Until the running app listens, a later start would be a second app: without a display it
  // stops at once, and the hand-off is tried again.
  auto handOff = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> arguments{"--demo", "--data-dir", data};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    Outcome later;
    testsupport::waitUntil([&] {
      later = run(arguments);
      return later.exitCode == 0;
    }, 30);
    return later;
  };
  Outcome push = handOff({"--push", R"({"topage":"shop","id":"7"})"});
  EXPECT_EQ(push.exitCode, 0) << push.err;
  EXPECT_THAT(push.err, HasSubstr("handed to the running app"));
  Outcome url = handOff({"--open-url", "RKOrvalo://safepay/?resultStatus=9000"});
  EXPECT_EQ(url.exitCode, 0) << url.err;

  std::string said;
  testsupport::waitUntil([&] {
    said += running.readAllStandardError().toStdString();
    return said.find("push: received") != std::string::npos;
  });
  running.terminate();
  running.waitForFinished(5000);
  EXPECT_THAT(said, HasSubstr(R"(push: received {"id":"7","topage":"shop"})"));
}

}  // namespace
