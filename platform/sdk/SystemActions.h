#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sdk {

// What the app asks of the system outside itself: opening a URL in another app, dialling a
// number, showing the app's page in the system settings, and leaving. Every request is recorded
// here; implementations decide what each one does.
class SystemActions {
 public:
  virtual ~SystemActions() = default;

  // Whether some app takes URLs of that scheme (http, https, tel and mailto until told otherwise).
  bool canOpenURL(const std::string& url) const;
  void setOpenableSchemes(std::set<std::string> schemes) { openableSchemes_ = std::move(schemes); }
  // Hands the URL to the app of its scheme; a "tel:" URL calls its number (see call). False when
  // no app takes it.
  bool openURL(const std::string& url);
  // Whether a text is a number the dialler may be given: digits with the usual separators
  // ("+", "-", spaces, brackets) and at least one digit.
  static bool isPhoneNumber(const std::string& text);
  // Calls a number as the phone does: the user is asked first (an alert over the key window
  // with the number, "取消" and "呼叫") and only "呼叫" dials it. False, with nothing asked, for a
  // text that is no phone number or when no window can ask. The one way to dial.
  bool call(const std::string& phoneNumber);
  void openSettings();
  // Ends the app with `status`; the request is recorded once, later ones are ignored.
  void exit(int status);

  // The URLs handed on (dialled "tel:" URLs not included), oldest first.
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  // The numbers dialled after the user confirmed, oldest first.
  const std::vector<std::string>& dialledNumbers() const { return dialledNumbers_; }
  int settingsOpened() const { return settingsOpened_; }
  // The status the app was asked to leave with; empty while it was not.
  std::optional<int> exitStatus() const { return exitStatus_; }

  // The system actions in force: the desktop ones unless others were installed.
  static SystemActions& shared();
  // Installs system actions (null restores the desktop ones).
  static void install(std::shared_ptr<SystemActions> actions);

 protected:
  virtual void showURL(const std::string& url) = 0;
  virtual void showDialler(const std::string& phoneNumber) = 0;
  virtual void showSettings() = 0;
  virtual void leave(int status) = 0;

 private:
  void dial(const std::string& phoneNumber);

  std::set<std::string> openableSchemes_{"http", "https", "tel", "mailto"};
  std::vector<std::string> openedURLs_;
  std::vector<std::string> dialledNumbers_;
  int settingsOpened_ = 0;
  std::optional<int> exitStatus_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
