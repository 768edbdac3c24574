/*
 * Keeps a named window's size across sessions. A WindowSizeKeeper child filters the window's
 * events: on the first show it reads a "width,height" value stored under the window's object name
 * in the user's HKCU settings, and on each later hide it writes the current size back.
 * RememberWindowSize attaches at most one keeper to a window.
 */
#include "data/ui/window_size.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include "common/qt/klv_reg_utils.h"
#include "common/qt/run_context.h"

namespace lark::ui {

namespace {

QString SizesKey() { return QString(kRegistryKey) + "\\Windows"; }

class WindowSizeKeeper : public QObject {
 public:
  explicit WindowSizeKeeper(QWidget* window) : QObject(window), window_(window) {
    setObjectName("WindowSizeKeeper");
    window->installEventFilter(this);
    // A window made after its first showing has no Show event to wait for.
    if (window->isVisible()) Restore();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    // Restore runs once per keeper; later shows keep whatever size the user has now.
    if (event->type() == QEvent::Show && !restored_) Restore();
    // Nothing is stored before a restore, so a window hidden before it ever showed cannot
    // overwrite the saved size.
    if (event->type() == QEvent::Hide && restored_) Store();
    return false;
  }

 private:
  void Restore() {
    restored_ = true;
    const QStringList parts = KLVRegUtils::RegReadString("HKCU", SizesKey(), window_->objectName()).split(',');
    // A missing or malformed value keeps the window's own size: "640,480" gives 640 by 480, while
    // "640" or "a,b" is ignored.
    if (parts.size() != 2) return;
    bool okW = false, okH = false;
    QSize size(parts[0].toInt(&okW), parts[1].toInt(&okH));
    // Stored sizes below 100 by 80 are ignored.
    if (!okW || !okH || size.width() < 100 || size.height() < 80) return;
    // Never larger than the screen it opens on, whatever was stored.
    if (const QScreen* s = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen())
      size = size.boundedTo(s->availableSize());
    // The window still never gets smaller than its layout's minimum size hint.
    window_->resize(size.expandedTo(window_->minimumSizeHint()));
  }
  void Store() {
    const QSize s = window_->size();
    KLVRegUtils::RegWriteString("HKCU", SizesKey(), window_->objectName(), true,
                   QString::number(s.width()) + "," + QString::number(s.height()));
  }

  QWidget* window_;
  bool restored_ = false;
};

}  // namespace

void RememberWindowSize(QWidget* window) {
  if (!window || window->objectName().isEmpty()) return;
  if (window->findChild<QObject*>("WindowSizeKeeper", Qt::FindDirectChildrenOnly)) return;
  new WindowSizeKeeper(window);
}

}  // namespace lark::ui
