// The yardstick of the start-up benchmark: a bare Qt window of the app's size with one label,
// saved as PNG after the same quiet quarter second the app waits for, then the process ends.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString path = QString::fromLocal8Bit(argv[1]);
  QLabel window("Orvalo");
  window.setAlignment(Qt::AlignCenter);
  window.resize(375, 667);
  window.show();
  QTimer::singleShot(250, &window, [&] { app.exit(window.grab().save(path, "PNG") ? 0 : 1); });
  return app.exec();
}
