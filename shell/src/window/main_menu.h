// The main window's functions as plain data: the menu bar with its captions
// and access keys in order, the buttons of the "Transactions" and "Reports"
// panels, which functions only an administrator may run, and the checks made
// before a function's window opens. The window builds its menus and buttons
// from these tables; every function is known by one key, the name of its
// action or of its button.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "common/qt/dialogutils.h"

namespace lark::data {
class TDM;
}

namespace lark::shell {

struct MenuEntry {
  const char* key;  // the action's name, e.g. "openaccount"
  const char* caption;
  bool adminOnly = false;
};

struct Menu {
  const char* name;
  const char* caption;
  std::vector<MenuEntry> entries;
};

// The menu bar, left to right.
const std::vector<Menu>& MainMenus();

struct ButtonEntry {
  const char* name;     // the button's name, e.g. "depositbut"
  const char* caption;
  const char* key;      // the function it runs: its own name, or a menu action's
};

// Panel "Transactions".
const std::vector<ButtonEntry>& TransactionButtons();

struct ReportPage {
  const char* name;
  const char* caption;
  std::vector<ButtonEntry> buttons;
};

// The five pages of the "Reports" panel; the first holds the favourites.
const std::vector<ReportPage>& ReportPages();

// Every function key of the menus and buttons, each once.
std::vector<QString> AllFunctionKeys();
bool IsAdminOnly(const QString& key);
// Whether the key is that of a button on a report page.
bool IsReportButtonKey(const QString& key);

// Whether the function can change the data set. A read-only run disables it
// everywhere it appears; only functions known to read alone stay enabled, so
// a function added later is treated as one that writes.
bool WritesData(const QString& key);
// The sentence shown for a function a read-only run disables.
QString ReadOnlyReason();

// "admin" in any case.
bool IsAdminLevel(const QString& level);

// What stops a function's window from opening: the message and its box.
struct OpenRefusal {
  BoxKind kind;
  QString text;
};

// The test made before the window of `key` opens; nothing when it passes or
// the function has none.
std::optional<OpenRefusal> CheckBeforeOpening(const QString& key, data::TDM& dm);
// Whether the function opens a window (and so hides the panels meanwhile);
// leaving, the help page, the support web page and processing the reminders
// open none.
bool OpensWindow(const QString& key);
// Whether that test runs after the main window has hidden its panels.
bool ChecksAfterHiding(const QString& key);

}  // namespace lark::shell
