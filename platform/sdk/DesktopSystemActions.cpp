#include "platform/sdk/DesktopSystemActions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace sdk {

void DesktopSystemActions::showURL(const std::string& url) {
  if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url)))) {
    qWarning().noquote() << "no desktop handler opened" << QString::fromStdString(url);
  }
}

void DesktopSystemActions::showDialler(const std::string& phoneNumber) {
  qInfo().noquote() << "dial" << QString::fromStdString(phoneNumber);
}

void DesktopSystemActions::showSettings() { qInfo().noquote() << "open the app's settings page"; }

void DesktopSystemActions::leave(int status) { QCoreApplication::exit(status); }

}  // namespace sdk
