/*
 * Creates the one shared switch object on first use.
 */
#include "platform/ui/KeyboardManager.h"

namespace ui {

KeyboardManager& KeyboardManager::shared() {
  static KeyboardManager manager;
  return manager;
}

}  // namespace ui
