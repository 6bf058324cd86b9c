#include "platform/ui/Snapshot.h"

#include "platform/ui/QtBridge.h"

#include <QPixmap>
#include <QWidget>

namespace ui {

Image Snapshot::of(View& view) {
  View::finishDrawnAnimations();
  view.layoutIfNeeded();
  QWidget* w = qt::widget(view);
  QPixmap pixmap(w->size());
  pixmap.fill(Qt::transparent);
  w->render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return qt::makeImage(pixmap.toImage());
}

bool Snapshot::save(View& view, const std::string& path) {
  Image image = of(view);
  const QImage* img = qt::image(image);
  return img && img->save(QString::fromStdString(path), "PNG");
}

}  // namespace ui
