/*
 * Draws views into images, and holds a callback back until the screen is quiet. The wait polls on
 * a timer, starts its count again when it finds an animation or pending work, and ends after
 * enough quiet checks in a row or at the deadline. Drawing does not wait by itself.
 */
#include "platform/ui/Snapshot.h"

#include "platform/foundation/PendingWork.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/QtBridge.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace ui {

namespace {

constexpr double kCheckInterval = 0.05;
constexpr int kQuietChecks = 5;

class SettleWait : public std::enable_shared_from_this<SettleWait> {
 public:
  SettleWait(std::function<void()> then, double limit)
      : then_(std::move(then)), limit_(limit), deadline_(foundation::now() + limit) {}

  void check() {
    // Delivers waiting layout requests first, so that an animation or work they start is seen by
    // the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const bool animating = View::animating();
    const bool working = foundation::PendingWork::count() > 0;
    quiet_ = animating || working ? 0 : quiet_ + 1;
    if (quiet_ >= kQuietChecks || foundation::now() >= deadline_) {
      if (quiet_ < kQuietChecks) {
        // Whoever waited long for nothing learns what kept the screen busy.
        QString why = animating ? "an animation runs" : working ? "work is in flight" : "it just changed";
        if (!animating && working) {
          const auto works = foundation::PendingWork::inFlight();
          // Five works in flight give the first three names, then "and 2 more".
          for (size_t i = 0; i < works.size() && i < 3; ++i) why += (i ? ", " : ": ") + QString::fromStdString(works[i]);
          if (works.size() > 3) why += QString(" and %1 more").arg(works.size() - 3);
        }
        qWarning().noquote() << QString("ui: the screen did not settle in %1 s (%2); going on as it is")
                                    .arg(limit_)
                                    .arg(why);
      }
      if (then_) then_();
      return;
    }
    // The timer's callback keeps the object alive between checks, so it must be owned by a
    // shared_ptr. The check that runs `then_` sets no new timer, which ends the wait.
    foundation::after(kCheckInterval, [self = shared_from_this()] { self->check(); });
  }

 private:
  std::function<void()> then_;
  double limit_;
  double deadline_;
  int quiet_ = 0;
};

}  // namespace

void Snapshot::whenSettled(std::function<void()> then, double limit) {
  auto wait = std::make_shared<SettleWait>(std::move(then), limit);
  foundation::async([wait] { wait->check(); });
}

Image Snapshot::of(View& view) {
  View::finishDrawnAnimations();
  // Layout must come before the widget's size is read, or the pixmap could get a size that no
  // longer fits.
  view.layoutIfNeeded();
  QWidget* w = qt::widget(view);
  QPixmap pixmap(w->size());
  // A new QPixmap has undefined pixels; without this, whatever the view leaves unpainted would
  // show them.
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
