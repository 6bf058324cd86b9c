// The orvalo executable: options, data directory, configuration, then the app's window and its
// delegate's launch sequence.
#include "app/RKStoryboards.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/LaunchOptions.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKThirdService.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

struct Options {
  std::string service;
  std::string dataDir;
  std::string location;
  std::string push;
  std::string screenshot;
  std::string config;
  bool demo = false;
};

Options parseOptions(QApplication& app) {
  QCommandLineParser parser;
  parser.setApplicationDescription("Orvalo: nearby merchants' ads, shops, goods and a wallet.");
  parser.addHelpOption();
  QCommandLineOption service("service", "Point every service address at URL.", "URL");
  QCommandLineOption dataDir("data-dir", "Keep user defaults and caches in DIR.", "DIR");
  QCommandLineOption location("location", "The position the phone reports.", "LAT,LON");
  QCommandLineOption demo("demo", "Start the built-in local service with demo data and use it.");
  QCommandLineOption push("push", "A push payload that launched the app.", "JSON");
  QCommandLineOption screenshot("screenshot", "Save the first settled screen as PNG and exit.", "FILE");
  QCommandLineOption config("config", "A configuration file merged over the defaults.", "FILE");
  parser.addOptions({service, dataDir, location, demo, push, screenshot, config});
  parser.process(app);
  Options o;
  o.service = parser.value(service).toStdString();
  o.dataDir = parser.value(dataDir).toStdString();
  o.location = parser.value(location).toStdString();
  o.push = parser.value(push).toStdString();
  o.screenshot = parser.value(screenshot).toStdString();
  o.config = parser.value(config).toStdString();
  o.demo = parser.isSet(demo);
  return o;
}

// "LAT,LON" in degrees; false when it is not two numbers in range.
bool parseLocation(const std::string& text, double& latitude, double& longitude) {
  auto comma = text.find(',');
  if (comma == std::string::npos) return false;
  try {
    size_t used = 0;
    std::string lat = text.substr(0, comma), lon = text.substr(comma + 1);
    latitude = std::stod(lat, &used);
    if (used != lat.size()) return false;
    longitude = std::stod(lon, &used);
    if (used != lon.size()) return false;
  } catch (const std::exception&) {
    return false;
  }
  return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("orvalo");
  Options options = parseOptions(app);

  if (!options.dataDir.empty()) foundation::UserDefaults::setDataDirectory(options.dataDir);
  // The launch stores many values in one go: one write serves them all.
  foundation::UserDefaults::standardUserDefaults().setWritesCoalesced(true);
  auto& configuration = foundation::Configuration::shared();
  if (!options.config.empty() && !configuration.mergeFile(options.config)) {
    std::cerr << "orvalo: cannot read configuration " << options.config << "\n";
    return 2;
  }
  if (!options.location.empty()) {
    double latitude = 0, longitude = 0;
    if (!parseLocation(options.location, latitude, longitude)) {
      std::cerr << "orvalo: --location wants LAT,LON in degrees, got " << options.location << "\n";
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

  devservice::LocalService demo;  // outlives the event loop
  if (options.demo) {
    std::string error;
    if (!demo.startDemo(&error)) {
      std::cerr << "orvalo: " << error << "\n";
      return 2;
    }
    std::cerr << "orvalo: local service with demo data at " << demo.baseURL() << "\n";
    configuration.pointServiceAt(demo.baseURL());
  }
  if (!options.service.empty()) configuration.pointServiceAt(options.service);

  // What the phone does before the delegate runs: the network flag, and the bundle's screens.
  RKThirdService::load();
  RKStoryboards::registerAll();

  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto delegate = std::make_shared<RKAppDelegate>();
  delegate->setWindow(window);
  RKAppDelegate::setSharedDelegate(delegate);
  delegate->didFinishLaunchingWithOptions(launchOptions);
  delegate->applicationDidBecomeActive();

  if (!options.screenshot.empty()) {
    ui::Snapshot::whenSettled([&] {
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
  return rc;
}
