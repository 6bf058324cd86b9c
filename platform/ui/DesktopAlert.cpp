#include "platform/ui/DesktopAlert.h"

#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

// The box wraps its text at word boundaries, or anywhere in a word wider than the box: a path,
// whose names hold hyphens and run long, would break in the middle of a name. The text is made
// wide enough for the path's line, within the width the box may take on its screen (the
// desktop's own bound, which the box keeps: on a small screen, the screen's width); a path wider
// still is broken into lines before its slashes, so that each name stays whole. Returns the
// path's lines.
QString keepWhole(QMessageBox& box, QLabel& details, const QString& path, QWidget* over) {
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  if (!screen) return path;
  const int available = screen->availableGeometry().width();
  const int limit = available <= 1024 ? available : std::min(available - 480, 1000);
  int beside = 0;
  if (auto* layout = box.layout()) {
    const QMargins margins = layout->contentsMargins();
    beside += margins.left() + margins.right();
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) beside += std::max(0, grid->horizontalSpacing());
  }
  if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) beside += icon->sizeHint().width();
  const QFontMetrics metrics(details.font());
  const int room = std::max(1, limit - beside);
  auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text) + 2; };
  details.setMinimumWidth(std::min(width(path), room));
  if (width(path) <= room) return path;
  QStringList lines;
  QString line;
  const QStringList names = path.split('/');
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString piece = i == 0 ? names[i] : QStringLiteral("/") + names[i];
    if (!line.isEmpty() && width(line + piece) > room) {
      lines << line;
      line.clear();
    }
    line += piece;
  }
  lines << line;
  return lines.join('\n');
}

// What the box shows, read off its widgets once it is up, and the other windows shown with it: one
// line of JSON appended to the file ORVALO_ALERT_RECORD names, for the tests of the program, which
// cannot read the screen. Nothing without it.
void record(const QMessageBox& box) {
  const QByteArray file = qgetenv("ORVALO_ALERT_RECORD");
  if (file.isEmpty()) return;
  QJsonObject shown;
  shown["windowTitle"] = box.windowTitle();
  shown["text"] = box.text();
  const auto* details = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
  shown["informativeText"] = details ? details->text() : box.informativeText();
  QJsonArray buttons;
  for (QAbstractButton* button : box.buttons()) {
    if (button->isVisible()) buttons.append(button->text());
  }
  shown["buttons"] = buttons;
  QJsonArray behind;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget != &box && widget->isVisible()) behind.append(QString::fromLatin1(widget->metaObject()->className()));
  }
  shown["otherWindows"] = behind;
  QFile out(QString::fromLocal8Bit(file));
  if (out.open(QIODevice::Append)) out.write(QJsonDocument(shown).toJson(QJsonDocument::Compact) + "\n");
}

}  // namespace

void showDesktopAlert(const std::string& title, const std::string& message, const std::string& path) {
  Window* over = Window::keyWindow();
  QWidget* parent = over ? qt::widget(*over) : nullptr;
  QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), QString::fromStdString(title),
                  QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("desktopAlert"));
  // Paths and quoted words, never markup.
  box.setTextFormat(Qt::PlainText);
  const QString text = QString::fromStdString(message);
  const QString file = QString::fromStdString(path);
  const QString between = text.isEmpty() || file.isEmpty() ? QString() : QStringLiteral("\n");
  box.setInformativeText(text + between + file);
  if (auto* details = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
    details->setTextFormat(Qt::PlainText);
    if (!file.isEmpty()) box.setInformativeText(text + between + keepWhole(box, *details, file, parent));
  }
  // The app's language, whatever languages the toolkit has installed.
  box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  QTimer::singleShot(0, &box, [&box] { record(box); });
  box.exec();
}

}  // namespace ui
