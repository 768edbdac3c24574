// What the keyboard reaches in every window, installed once on the
// application: F1 opens the help page at the section of the window it is
// pressed in (at the start for a window without one), and every window
// that is shown gets its access keys.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace lark {

// Opens the help page beside the program or in its installed folder at
// `windowName`'s section (empty: at the start). When the page is missing,
// or no program can show it, a box says where the file is.
void OpenHelp(const QString& programDir, const QString& windowName,
              const std::function<bool(const QUrl&)>& openUrl);

class KeyboardHelp : public QObject {
 public:
  KeyboardHelp(const QString& programDir, QObject* parent = nullptr);

  // Opens a page in the desktop's browser; tests replace it.
  std::function<bool(const QUrl&)> openUrl;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString programDir_;
};

}  // namespace lark
