#pragma once

#include "platform/sdk/Coordinate.h"
#include "platform/sdk/Services.h"
#include "tests/support/ServiceTest.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class RKAppDelegate;

namespace ui {
class TabBarController;
class Window;
}  // namespace ui

namespace testsupport {

class ScreenDriver;

// Puts back what the app's shell changes for the whole process: registered screens, the location
// helper and global data, the reachability monitor, badge and status bar, and the desktop SDKs.
// For fixtures that run the shell, once they have dropped their delegate and window.
void resetShellState();

// The app as the demo user sees it, against the local service with its demo data: every
// storyboard registered; the demo account's stored login (token, user record, income, user kind);
// the basic data (industries, interests, salaries, works, districts, district domains,
// close-to-shop thresholds and the rest) downloaded through the real version check; recording SDK
// stand-ins with a scripted position and place; a visible window; and the app delegate's real
// login check, which shows the "RKMain" tab bar (or, for a fixture that starts logged out, the
// login entry). The virtual clock runs the delays.
class ScreenTest : public ServiceTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Screens of a new user (login, registration) start with no stored login.
  virtual bool startsLoggedIn() const { return true; }

  // The login check as the app runs it: the tab bar with a stored login, else the login entry.
  void loginCheck();
  // Ends the stored login (token, user record, income, user kind and liked ads go).
  void logOut();
  // The phone reports `position`; the map service names it `place` when asked.
  void arriveAt(const sdk::Coordinate& position, const std::string& province, const std::string& city,
                const std::string& district);

  ui::TabBarController* tabBar() const;

  // Saves what the window shows (animations finished) as "orvalo-<name>.png" in the folder that
  // ORVALO_SCREENSHOTS names, else in the temp folder; an empty path when it could not be saved.
  std::filesystem::path screenshot(const std::string& name);
  // Waits, bounded, for the service's replies to arrive and be handled.
  bool waitFor(const std::function<bool()>& done);
  // Taps what shows `text`, once it shows, and waits for the screen `name` on top.
  void open(const std::string& text, const std::string& name);

  // Where the demo data's shops are.
  static constexpr sdk::Coordinate kDemoPosition{31.2304, 121.4737};
  static constexpr const char* kDemoPhone = "13800138000";
  static constexpr const char* kDemoPassword = "demo1234";

  sdk::Services::Scripted sdks;
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ScreenDriver> driver;
  std::shared_ptr<RKAppDelegate> delegate;
};

}  // namespace testsupport
