// The desktop's own alert, for what the program says when it cannot go on: it shows its title and
// the reason, as plain text, with the file it names whole on a line of its own, over the app's
// window, and stays until the user closes it with the mouse, Enter or Escape.
#include "platform/ui/DesktopAlert.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWindow>

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace desktopalert {

enum class Answer { Enter, Escape, Click };

// What the user met while the alert was up, and whether the answer closed it.
struct Seen {
  bool shown = false;
  std::string title;
  std::string reason;
  bool reasonPlain = false;
  std::vector<std::string> buttons;
  bool overTheWindow = false;
  int reasonWidth = 0;                // the width the reason's text is given
  std::vector<std::string> lines;     // the reason's lines
  std::vector<int> lineWidths;        // the width each takes unbroken
  bool closed = false;
};

void sendKey(QWindow* window, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(window, &release);
}

void sendClick(QWindow* window, QPoint at) {
  const QPointF local(at);
  QMouseEvent press(QEvent::MouseButtonPress, local, local, window->mapToGlobal(local), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, local, window->mapToGlobal(local), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &release);
}

class DesktopAlertTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window.reset();
    AppTest::TearDown();
  }

  // Once the alert waits for its user, looks at it and answers it as a person would: keys and
  // clicks go to its window, as the desktop gives them. An answer that does not close it is
  // recorded, and the alert closed, so that the test goes on.
  void answerWhenShown(Answer answer, Seen& seen) {
    QWidget* appWindow = ui::qt::widget(*window);
    QMetaObject::invokeMethod(
        qApp,
        [answer, &seen, appWindow] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (!box) return;
          seen.shown = box->isVisible();
          seen.title = box->text().toStdString();
          seen.reason = box->informativeText().toStdString();
          for (auto* label : box->findChildren<QLabel*>()) {
            if (label->text() == box->informativeText()) {
              seen.reasonPlain = label->textFormat() == Qt::PlainText;
              seen.reasonWidth = label->contentsRect().width();
              for (const QString& line : label->text().split('\n')) {
                seen.lines.push_back(line.toStdString());
                seen.lineWidths.push_back(QFontMetrics(label->font()).horizontalAdvance(line));
              }
            }
          }
          for (auto* button : box->buttons()) seen.buttons.push_back(button->text().toStdString());
          seen.overTheWindow = box->parentWidget() == appWindow;
          QWindow* handle = box->windowHandle();
          switch (answer) {
            case Answer::Enter: sendKey(handle, Qt::Key_Return, QStringLiteral("\r")); break;
            case Answer::Escape: sendKey(handle, Qt::Key_Escape, QString(QChar(27))); break;
            case Answer::Click: {
              QAbstractButton* button = box->buttons().value(0);
              if (button) sendClick(handle, button->mapTo(box, button->rect().center()));
              break;
            }
          }
          seen.closed = !box->isVisible();
          if (!seen.closed) box->done(0);
        },
        Qt::QueuedConnection);
  }

  std::unique_ptr<ui::Window> window;
};

TEST_F(DesktopAlertTest, ShowsItsReasonUntilClosedByMouseEnterOrEscape) {
  // A reason that would be markup, were it read as such, and a path long enough to be wrapped,
  // with hyphens where a wrap would break its names.
  const std::string reason =
      "orvalo_service: another program holds the demo's database /tmp/<b>demo</b>/demo.sqlite3 (waited 2 s for it)\n\n"
      "本地服务未能启动：它以退出码 2 结束，未能给出地址。\n服务程序：";
  const std::string path = "/opt/orvalo-demo-install/builds/release-2026-12/bin/orvalo_service";
  for (Answer answer : {Answer::Enter, Answer::Escape, Answer::Click}) {
    SCOPED_TRACE(static_cast<int>(answer));
    Seen seen;
    answerWhenShown(answer, seen);
    ui::showDesktopAlert("演示未能启动", reason, path);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "演示未能启动");
    EXPECT_EQ(seen.reason, reason + "\n" + path);
    EXPECT_TRUE(seen.reasonPlain);
    ASSERT_FALSE(seen.lines.empty());
    EXPECT_EQ(seen.lines.back(), path);
    EXPECT_GE(seen.reasonWidth, seen.lineWidths.back()) << "the path's line is broken";
    EXPECT_EQ(seen.buttons.size(), 1u);
    EXPECT_TRUE(seen.overTheWindow);
    EXPECT_TRUE(seen.closed) << "the answer left it open";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// A path wider than the box may be on its screen goes on lines of its own, each before a slash
// and each as wide as the box shows unbroken: no name is broken.
TEST_F(DesktopAlertTest, APathWiderThanTheScreenBreaksOnlyBeforeItsSlashes) {
  std::string path;
  for (int i = 0; i < 12; ++i) path += "/release-builds-of-2026-number-" + std::to_string(i);
  path += "/orvalo_service";
  Seen seen;
  answerWhenShown(Answer::Enter, seen);
  ui::showDesktopAlert("演示的服务已结束", "本地服务已结束：它异常结束。\n服务程序：", path);
  ASSERT_TRUE(seen.shown);
  ASSERT_GT(seen.lines.size(), 3u);
  EXPECT_EQ(seen.lines[0], "本地服务已结束：它异常结束。");
  EXPECT_EQ(seen.lines[1], "服务程序：");
  std::string joined;
  for (std::size_t i = 2; i < seen.lines.size(); ++i) {
    SCOPED_TRACE(seen.lines[i]);
    EXPECT_EQ(seen.lines[i].rfind('/', 0), 0u);
    EXPECT_LE(seen.lineWidths[i], seen.reasonWidth) << "this line is broken";
    joined += seen.lines[i];
  }
  EXPECT_EQ(joined, path);
  EXPECT_TRUE(seen.closed);
}

}  // namespace desktopalert
