#include "platform/ui/DesktopAlert.h"

#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QString>

namespace ui {

void showDesktopAlert(const std::string& title, const std::string& message) {
  Window* over = Window::keyWindow();
  QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), QString::fromStdString(title),
                  QMessageBox::Ok, over ? qt::widget(*over) : nullptr);
  box.setObjectName(QStringLiteral("desktopAlert"));
  // Paths and quoted words, never markup.
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(QString::fromStdString(message));
  if (auto* details = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
    details->setTextFormat(Qt::PlainText);
  }
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

}  // namespace ui
