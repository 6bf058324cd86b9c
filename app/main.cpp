// The orvalo executable: options, data directory, configuration, then the app's window and its
// delegate's launch sequence.
#include "api/RKServiceHosts.h"
#include "app/RKStoryboards.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/InstanceChannel.h"
#include "platform/net/ServiceProcess.h"
#include "platform/sdk/DesktopRouteSearch.h"
#include "platform/sdk/LaunchOptions.h"
#include "platform/ui/DesktopAlert.h"
#include "platform/ui/Font.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKGlobalData.h"
#include "shell/RKThirdService.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string service;
  std::string dataDir;
  std::string location;
  std::string push;
  std::string openURL;
  std::string screenshot;
  std::string config;
  std::optional<std::string> port;
  bool demo = false;
  bool platformChosen = false;  // Qt's own -platform option
};

// Options Qt reads itself from the command line when the application object is made; accepted
// here so that they do not count as mistakes.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
                                       "geometry", "style", "stylesheet", "session"};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb"};

// Reads the command line before anything else, so that help, the version and mistakes need no
// display. Returns the exit status when the program ends here (having said why).
std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription("Orvalo: nearby merchants' ads, shops, goods and a wallet.");
  QCommandLineOption help({"h", "help"}, "Show these options and exit.");
  QCommandLineOption version("version", "Show the version and exit.");
  QCommandLineOption service("service", "Point every service address at URL (http or https).", "URL");
  QCommandLineOption dataDir("data-dir", "Keep user defaults and caches in DIR.", "DIR");
  QCommandLineOption location("location", "The position the phone reports, in degrees.", "LAT,LON");
  QCommandLineOption demo("demo", "Start the built-in local service with demo data and use it; its data is kept "
                                  "apart from a run against the real service. The service takes the port its "
                                  "last start on the data directory used, when that port is free (so that "
                                  "addresses the app kept still answer), else a free one, saying so on the "
                                  "error output.");
  QCommandLineOption port("port", "With --demo: serve the demo on port N of 127.0.0.1 (1 to 65535), or do not "
                                  "start when another program uses it.", "N");
  QCommandLineOption push("push", "A push payload (a JSON object) that launched the app; a running app of the "
                                  "same data receives it as a push in the foreground.", "JSON");
  QCommandLineOption openURL("open-url", "A URL another app opens the app with; a running app of the same data "
                                         "receives it.", "URL");
  QCommandLineOption screenshot("screenshot", "Save the first settled screen, past the launch page (which such "
                                              "a run does not show), as PNG and exit; runs offscreen when there "
                                              "is no display.", "FILE");
  QCommandLineOption config("config", "A configuration file merged over the defaults.", "FILE");
  parser.addOptions({help, version, service, dataDir, location, demo, port, push, openURL, screenshot, config});
  for (const char* name : kQtValueOptions) {
    QCommandLineOption qt(name, "", "value");
    qt.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(qt);
  }
  for (const char* name : kQtFlagOptions) {
    QCommandLineOption qt(name, "");
    qt.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(qt);
  }

  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (!parser.parse(arguments)) {
    std::cerr << "orvalo: " << parser.errorText().toStdString() << "\nTry 'orvalo --help'.\n";
    return 2;
  }
  if (parser.isSet(help)) {
    std::cout << parser.helpText().replace("<executable_name>", "orvalo").toStdString();
    return 0;
  }
  if (parser.isSet(version)) {
    std::cout << "orvalo " << foundation::Bundle::shortVersion() << "\n";
    return 0;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::cerr << "orvalo: unexpected argument '" << parser.positionalArguments().first().toStdString()
              << "'\nTry 'orvalo --help'.\n";
    return 2;
  }
  o.service = parser.value(service).toStdString();
  o.dataDir = parser.value(dataDir).toStdString();
  o.location = parser.value(location).toStdString();
  o.push = parser.value(push).toStdString();
  o.openURL = parser.value(openURL).toStdString();
  o.screenshot = parser.value(screenshot).toStdString();
  o.config = parser.value(config).toStdString();
  if (parser.isSet(port)) o.port = parser.value(port).toStdString();
  o.demo = parser.isSet(demo);
  o.platformChosen = parser.isSet("platform");
  return std::nullopt;
}

// A plain decimal number: optional sign, digits, at most one point. What std::stod would also take
// (hexadecimal, exponents, "inf", "nan", blanks) is no position.
bool isDecimal(const std::string& text) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') digits = true;
    else if (text[i] == '.' && !point) point = true;
    else return false;
  }
  return digits;
}

// A port as the demo's service takes it: digits only, 1 to 65535.
bool isPort(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int port = std::stoi(text);
  return port >= 1 && port <= 65535;
}

std::string trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// A decimal number that a double holds: false for one too large, and for one so close to zero
// that it underflows (std::stod would throw for either).
bool readDecimal(const std::string& text, double& value) {
  if (!isDecimal(text)) return false;
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return errno != ERANGE;
}

// "LAT,LON" in degrees (blanks around either allowed); false when it is not two decimal numbers
// in range.
bool parseLocation(const std::string& text, double& latitude, double& longitude) {
  auto comma = text.find(',');
  if (comma == std::string::npos) return false;
  std::string lat = trimmed(text.substr(0, comma)), lon = trimmed(text.substr(comma + 1));
  if (!readDecimal(lat, latitude) || !readDecimal(lon, longitude)) return false;
  return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

bool hasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Qt ends the process when it cannot open the display it was given; say why and leave instead.
void leaveOnFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::cerr << message.toStdString() << "\n";
  if (type != QtFatalMsg) return;
  std::cerr << "orvalo: cannot open a window on this display; run it in a desktop session, or offscreen with "
               "--screenshot FILE\n";
  std::_Exit(1);
}

// Why the demo's service failed or ended (ServiceProcess's words, which the terminal shows) in
// the words of the app's alerts. Words it does not know stay as they are.
std::string inChinese(const std::string& why) {
  auto startsWith = [&why](const std::string& head) { return why.rfind(head, 0) == 0; };
  auto endsWith = [&why](const std::string& tail) {
    return why.size() >= tail.size() && why.compare(why.size() - tail.size(), tail.size(), tail) == 0;
  };
  const std::string early = " before naming its address";
  if (endsWith(early) && why.size() > early.size()) {
    return inChinese(why.substr(0, why.size() - early.size())) + "，未能给出地址";
  }
  if (startsWith("it ended with exit code ")) return "它以退出码 " + why.substr(24) + " 结束";
  if (why == "it ended abnormally") return "它异常结束";
  if (why == "it was not run") return "它未运行";
  if (startsWith("it cannot be run (") && endsWith(")")) return "它无法运行（" + why.substr(18, why.size() - 19) + "）";
  if (startsWith("it named no address within ") && endsWith(" s")) {
    return "它在 " + why.substr(27, why.size() - 29) + " 秒内未给出地址";
  }
  if (startsWith("its first line, ") && endsWith(", is no address")) {
    return "它的第一行 " + why.substr(16, why.size() - 31) + " 不是地址";
  }
  return why;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto status = parseOptions(argc, argv, options)) return *status;

  // Every value is checked before anything starts.
  if (!options.service.empty() && !RKServiceHosts::hostOf(options.service)) {
    std::cerr << "orvalo: --service wants an http or https URL such as http://127.0.0.1:8080, got "
              << options.service << "\n";
    return 2;
  }
  if (options.port && !options.demo) {
    std::cerr << "orvalo: --port is the port of the demo's service: give it with --demo\n";
    return 2;
  }
  if (options.port && !isPort(*options.port)) {
    std::cerr << "orvalo: --port wants a port number from 1 to 65535, got '" << *options.port << "'\n";
    return 2;
  }
  auto& configuration = foundation::Configuration::shared();
  // The demo's phone stands where the demo shops are, and the map service knows that place; a
  // configuration file or --location given as well wins.
  if (options.demo) {
    std::string why;
    if (!configuration.mergeFile(foundation::Bundle::resourceDirectory() / "config.demo.json", &why)) {
      std::cerr << "orvalo: cannot use the demo configuration: " << why << "\n";
    }
  }
  if (!options.config.empty()) {
    std::string why;
    if (!configuration.mergeFile(options.config, &why)) {
      std::cerr << "orvalo: cannot use configuration " << options.config << ": " << why << "\n";
      return 2;
    }
  }
  if (!options.location.empty()) {
    double latitude = 0, longitude = 0;
    if (!parseLocation(options.location, latitude, longitude)) {
      std::cerr << "orvalo: --location wants LAT,LON in degrees (latitude -90 to 90, longitude -180 to 180), got "
                << options.location << "\n";
      return 2;
    }
    configuration.setValue("location.latitude", latitude);
    configuration.setValue("location.longitude", longitude);
  }
  Json launchOptions = Json::object();
  if (!options.push.empty()) {
    std::string error;
    auto withPush = sdk::LaunchOptions::fromPushArgument(options.push, &error);
    if (!withPush) {
      std::cerr << "orvalo: --push: " << error << "\n";
      return 2;
    }
    launchOptions = *withPush;
  }

  // A demo run keeps its own data, so that it never mixes with a run against the real service.
  QCoreApplication::setApplicationName("orvalo");
  if (options.dataDir.empty() && options.demo) {
    options.dataDir = foundation::UserDefaults::defaultDataDirectory("orvalo-demo").string();
  }
  const std::string channelName = net::InstanceChannel::nameFor(
      options.dataDir.empty() ? foundation::UserDefaults::defaultDataDirectory().string() : options.dataDir);

  // A push or URL for an app that is already running goes to it, as one arriving in the foreground.
  if (options.screenshot.empty() && (!options.push.empty() || !options.openURL.empty())) {
    Json message = Json::object();
    if (!options.push.empty()) message["push"] = sdk::LaunchOptions::remoteNotification(launchOptions);
    if (!options.openURL.empty()) message["url"] = options.openURL;
    if (net::InstanceChannel::send(channelName, message)) {
      std::cerr << "orvalo: handed to the running app\n";
      return 0;
    }
  }

  // A second demo on the same data would run a second local service over the same kept files:
  // the app that runs already is the one to use.
  if (options.demo && options.screenshot.empty() && net::InstanceChannel::send(channelName, Json::object())) {
    std::cerr << "orvalo: the demo already runs on " << options.dataDir << "; use that window (or give another --data-dir)\n";
    return 0;
  }

  if (!options.platformChosen && !hasDisplay()) {
    if (options.screenshot.empty()) {
      std::cerr << "orvalo: no display found (DISPLAY and WAYLAND_DISPLAY are not set); run it in a desktop "
                   "session, or offscreen with --screenshot FILE (or QT_QPA_PLATFORM=offscreen)\n";
      return 1;
    }
    std::cerr << "orvalo: no display found; running offscreen\n";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }

  // The demo's local service runs beside the app, as the real service would, and ends with it:
  // it reads until its input closes. It is set going before the application is made, which then
  // makes itself while the service opens (or, on a first start, makes) its database.
  net::ServiceProcess demo;  // outlives the event loop
  std::string serviceProgram;
  bool launched = true;
  if (options.demo) {
    // Beside this program (the application object that would say where that is is not made yet).
    std::error_code ignored;
    const auto self = std::filesystem::canonical("/proc/self/exe", ignored);
    const auto folder = self.empty() ? std::filesystem::absolute(argv[0], ignored).parent_path() : self.parent_path();
    serviceProgram = (folder / "orvalo_service").string();
    std::vector<std::string> serviceArguments;
    if (!options.dataDir.empty()) serviceArguments = {"--data-dir", options.dataDir};
    if (options.port) serviceArguments.insert(serviceArguments.end(), {"--port", *options.port});
    // One that cannot be run is told of once the application is made, which can show it.
    launched = demo.launch(serviceProgram, serviceArguments);
  }

  QtMessageHandler previous = qInstallMessageHandler(leaveOnFatal);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  QApplication::setApplicationName("orvalo");

  // A demo that cannot go on says why on the terminal and, in a window (started from a desktop
  // menu, there may be no terminal to read), on screen too, in the app's language: the service's
  // own reason, which it gives as its last line, as it came, then the app's, then the service's
  // program on a line of its own.
  const bool windowed = options.screenshot.empty();
  auto sayTheDemoCannotGoOn = [&demo, &serviceProgram, windowed](const std::string& said, const std::string& title,
                                                                 const std::string& what) {
    std::cerr << said << "\n";
    if (!windowed) return;
    const std::string& reason = demo.lastErrorLine();
    const std::string own = reason.rfind("orvalo_service: ", 0) == 0 ? reason + "\n\n" : "";
    ui::showDesktopAlert(title, own + what + "\n服务程序：", serviceProgram);
  };
  auto didNotStart = [&] {
    sayTheDemoCannotGoOn("orvalo: the local service did not start (" + serviceProgram + "): " + demo.failure(),
                         "演示未能启动", "本地服务未能启动：" + inChinese(demo.failure()) + "。");
    return 2;
  };
  if (!launched) return didNotStart();

  if (!options.dataDir.empty()) foundation::UserDefaults::setDataDirectory(options.dataDir);
  // The launch stores many values in one go: one write serves them all.
  foundation::UserDefaults::standardUserDefaults().setWritesCoalesced(true);

  // What needs no service is made while the demo's starts: the bundle's screens, the window, and
  // the text faces (the first text drawn would otherwise wait for them). The window shows once the
  // demo's service answers: until the loop runs it would stand empty (black on a desktop), and
  // behind the alert of a demo that did not start.
  RKStoryboards::registerAll();
  auto window = std::make_shared<ui::Window>();
  ui::Font::systemFontOfSize(15).widthOfText("首页");

  // A demo on much data takes a while to start.
  bool serviceEnded = false;
  if (options.demo) {
    net::ServiceProcess::Waiting waiting;
    waiting.onSlow = [] { std::cerr << "orvalo: the local service is still starting (a large demo takes a while)\n"; };
    if (demo.waitForAddress(waiting) != net::ServiceProcess::Outcome::Ready) return didNotStart();
    // A first start seeds the demo after naming its address: a service that cannot ends. So may
    // one killed; every call would fail from then on.
    demo.whenEnded([&](const std::string& why) {
      serviceEnded = true;
      sayTheDemoCannotGoOn("orvalo: the local service ended (" + serviceProgram + "): " + why, "演示的服务已结束",
                           "本地服务已结束：" + inChinese(why) + "。");
      app.exit(2);
    });
    const std::string address = demo.address();
    std::cerr << "orvalo: local service with demo data at " << address << "\n";
    configuration.pointServiceAt(address);
    // No map service answers a demo run: its routes are planned on a street grid, unless the
    // configuration scripts them.
    if (configuration.value("route.script").is_null()) {
      const char* grid = sdk::DesktopRouteSearch::kGridScript;
      configuration.setValue("route.script", Json{{"walking", grid}, {"transit", grid}, {"driving", grid}});
    }
  }
  if (!options.service.empty()) configuration.pointServiceAt(options.service);
  window->makeKeyAndVisible();

  // What the phone does before the delegate runs: the network flag.
  RKThirdService::load();

  // A screenshot is of the first screen past the launch page: a stored launch page counts as
  // dealt with in such a run, so that what settles is the screen under it. A window shows it.
  if (!options.screenshot.empty()) RKGlobalData::shareInstance().setHasShowLaunchPage(true);

  auto delegate = std::make_shared<RKAppDelegate>();
  delegate->setWindow(window);
  RKAppDelegate::setSharedDelegate(delegate);
  delegate->didFinishLaunchingWithOptions(launchOptions);
  delegate->applicationDidBecomeActive();
  if (!options.openURL.empty()) delegate->openURL(options.openURL, std::nullopt, Json::object());

  // Later starts hand their pushes and URLs to this run.
  net::InstanceChannel channel;
  if (options.screenshot.empty()) {
    channel.listen(channelName, [&delegate](const Json& message) {
      if (auto push = message.find("push"); push != message.end() && push->is_object()) {
        delegate->didReceiveRemoteNotification(*push);
      }
      if (auto url = message.find("url"); url != message.end() && url->is_string()) {
        delegate->openURL(url->get<std::string>(), std::nullopt, Json::object());
      }
    });
  }

  if (!options.screenshot.empty()) {
    ui::Snapshot::whenSettled([&] {
      // A screen shown without its service is no screenshot of the demo: the service's end,
      // collected now if the loop has not heard of it yet, is told of instead.
      if (serviceEnded || (options.demo && !demo.isRunning())) return;
      // Nothing more is asked of the service: it ends while the screen is saved.
      demo.endInput();
      bool saved = ui::Snapshot::save(*window, options.screenshot);
      if (!saved) std::cerr << "orvalo: cannot save " << options.screenshot << "\n";
      app.exit(saved ? 0 : 1);
    });
  }
  int rc = app.exec();
  delegate->applicationWillTerminate();
  // What is still pending is written now.
  foundation::UserDefaults::standardUserDefaults().setWritesCoalesced(false);
  RKAppDelegate::setSharedDelegate(nullptr);
  demo.stop();
  return serviceEnded ? 2 : rc;
}
