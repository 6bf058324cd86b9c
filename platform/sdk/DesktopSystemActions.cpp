#include "platform/sdk/DesktopSystemActions.h"

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace sdk {

namespace {

// What the stand-in did, shown where the person looks: the app's window.
void showInWindow(const std::string& title, const std::string& detail) {
  if (ui::Window* window = ui::Window::keyWindow()) ui::ProgressHUD::showToast(*window, title, detail, 3.0);
}

}  // namespace

void DesktopSystemActions::showURL(const std::string& url) {
  const QUrl address(QString::fromStdString(url));
  if (QDesktopServices::openUrl(address)) {
    showInWindow("已在浏览器中打开", url);
  } else {
    // The address itself may carry what a page holds: only its kind goes to the log.
    qWarning().noquote() << "no desktop handler opened an address of the scheme" << address.scheme();
    showInWindow("没有程序能打开这个地址", url);
  }
}

void DesktopSystemActions::showDialler(const std::string& phoneNumber) {
  qInfo("dial: a number was handed to the dialler");
  showInWindow("呼叫 " + phoneNumber, "这台电脑不能打电话，请用手机拨打这个号码");
}

void DesktopSystemActions::showSettings() { qInfo().noquote() << "open the app's settings page"; }

void DesktopSystemActions::leave(int status) { QCoreApplication::exit(status); }

}  // namespace sdk
