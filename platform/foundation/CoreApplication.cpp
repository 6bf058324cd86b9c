#include "platform/foundation/CoreApplication.h"

#include <QCoreApplication>

namespace foundation {

void CoreApplication::start(int* argc, char*** argv) {
  if (QCoreApplication::instance()) return;
  static QCoreApplication application(*argc, *argv);
}

}  // namespace foundation
