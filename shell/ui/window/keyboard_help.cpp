#include "shell/ui/window/keyboard_help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "data/ui/access_keys.h"
#include "shell/src/window/help_topics.h"
#include "shell/src/window/support.h"

namespace lark {

void OpenHelp(const QString& programDir, const QString& windowName,
              const std::function<bool(const QUrl&)>& openUrl) {
  const QString page = shell::HelpPagePath(programDir);
  if (!QFileInfo::exists(page)) {
    ErrorBox("The help file " + page + " is missing. Reinstall Ledgerlark to restore it.");
    return;
  }
  const shell::HelpTopic* topic = windowName.isEmpty() ? nullptr : shell::HelpTopicFor(windowName);
  if (openUrl(shell::HelpUrl(page, topic ? topic->anchor : ""))) return;
  QString text = "No program to show web pages was found. The help is the file " + page + "; open it in a web browser";
  if (topic) text += QString(" and see the section \"%1\"").arg(topic->title);
  InfoBox(text + ".");
}

KeyboardHelp::KeyboardHelp(const QString& programDir, QObject* parent)
    : QObject(parent), programDir_(programDir) {
  openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool KeyboardHelp::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  switch (event->type()) {
    case QEvent::Show:
      // A page or a control that appears later gets its key too.
      if (widget->window()->isVisible() || widget->isWindow()) ui::AssignAccessKeys(widget->window());
      return false;
    case QEvent::LayoutRequest:
      // A caption changed (a button that turns from "Edit" into "Save"):
      // its layout is asked again, and the caption gets its key back.
      if (widget->isVisible()) ui::RefreshAccessKeys(widget->window());
      return false;
    case QEvent::ShortcutOverride:
      // F1 comes here as a key, also where a menu entry has it as its shortcut.
      if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
      event->accept();
      return true;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() != Qt::Key_F1) return false;
      if (key->isAutoRepeat()) return true;  // a key held down opens the page once
      const QString name = widget->window()->objectName();
      RunHandler([&] { OpenHelp(programDir_, name, openUrl); });
      return true;
    }
    default:
      return false;
  }
}

}  // namespace lark
