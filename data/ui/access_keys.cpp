#include "data/ui/access_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QVariant>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <vector>

namespace lark::ui {

namespace {

// Where the '&' that marks the access key stands; -1 for none.
int MnemonicIndex(const QString& caption) {
  for (int i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // "&&" is an ampersand shown as such
      continue;
    }
    return i;
  }
  return -1;
}

}  // namespace

QChar AccessKeyOf(const QString& caption) {
  const int i = MnemonicIndex(caption);
  return i < 0 ? QChar() : caption[i + 1].toUpper();
}

namespace {

// Set on a window once it has its keys, and on a control whose key was
// given here (which may move when the window gets its keys again).
constexpr const char* kKeysGiven = "larkAccessKeys";
constexpr const char* kKeyGiven = "larkAccessKeyGiven";

// A field the user types into or chooses in; one that only shows a value
// (read-only) is read, not reached.
bool IsField(const QWidget* w) {
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
  if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// The first field in a layout item (a field may sit in a row with a button).
QWidget* FieldIn(QLayoutItem* item) {
  if (!item) return nullptr;
  if (QWidget* w = item->widget()) return IsField(w) ? w : nullptr;
  if (QLayout* l = item->layout())
    for (int i = 0; i < l->count(); ++i)
      if (QWidget* f = FieldIn(l->itemAt(i))) return f;
  return nullptr;
}

QLabel* LabelIn(QLayoutItem* item) {
  if (!item || !item->widget()) return nullptr;
  auto* l = qobject_cast<QLabel*>(item->widget());
  // A hidden label holds a value for the window, not a caption.
  return l && !l->isHidden() && !l->text().trimmed().isEmpty() && !Qt::mightBeRichText(l->text()) ? l : nullptr;
}

// The labels that name a field by where they stand: the label column of a
// form, the cell left of a field in a grid, the item before a field in a line.
std::vector<std::pair<QLabel*, QWidget*>> LabelledFields(QWidget* window) {
  std::vector<std::pair<QLabel*, QWidget*>> out;
  auto add = [&](QLabel* label, QWidget* field) {
    if (label && field && label->window() == window) out.emplace_back(label, field);
  };
  for (QLayout* layout : window->findChildren<QLayout*>()) {
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
      for (int r = 0; r < form->rowCount(); ++r)
        add(LabelIn(form->itemAt(r, QFormLayout::LabelRole)), FieldIn(form->itemAt(r, QFormLayout::FieldRole)));
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c + 1 < grid->columnCount(); ++c) {
          QLayoutItem* here = grid->itemAtPosition(r, c);
          QLayoutItem* next = grid->itemAtPosition(r, c + 1);
          if (here != next) add(LabelIn(here), FieldIn(next));
        }
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
               box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft)) {
      for (int i = 0; i + 1 < box->count(); ++i) add(LabelIn(box->itemAt(i)), FieldIn(box->itemAt(i + 1)));
    }
  }
  return out;
}

// Parts of other widgets (a spin box's arrows, a calendar's month buttons)
// are not the window's own controls.
bool InsideAnotherControl(const QWidget* w, const QWidget* window) {
  if (w->objectName().startsWith("qt_")) return true;
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p) ||
        qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QMenuBar*>(p))
      return true;
  return false;
}

// A caption of one character ("V", "<") is a sign, not a word to take a key from.
bool HasWord(const QString& caption) {
  return std::count_if(caption.begin(), caption.end(), [](QChar c) { return c.isLetterOrNumber(); }) > 1;
}

// A control that takes an access key, with the pages it sits on (outermost
// first): two controls can be reached at once unless they sit on different
// pages of one paged widget.
struct Control {
  QWidget* widget = nullptr;
  QLabel* label = nullptr;           // set for a field's label
  QAbstractButton* button = nullptr;  // set for a button
  QGroupBox* group = nullptr;         // set for a group that can be switched on
  QString menuTitle;                  // set for a menu of the menu bar
  std::vector<const QWidget*> pages;

  QString Caption() const {
    if (label) return label->text();
    if (button) return button->text();
    if (group) return group->title();
    return menuTitle;
  }
  void SetCaption(const QString& c) const {
    if (label) label->setText(c);
    if (button) button->setText(c);
    if (group) group->setTitle(c);
  }
  QString Name() const {
    const QString name = widget->objectName().isEmpty() ? QString(widget->metaObject()->className()) : widget->objectName();
    return name + " \"" + Caption() + "\"";
  }
};

std::vector<const QWidget*> PagesOf(const QWidget* w, const QWidget* window) {
  std::vector<const QWidget*> pages;
  for (const QWidget* p = w; p && p != window; p = p->parentWidget())
    if (p->parentWidget() && qobject_cast<const QStackedWidget*>(p->parentWidget())) pages.insert(pages.begin(), p);
  return pages;
}

bool ReachableTogether(const Control& a, const Control& b) {
  const size_t n = std::min(a.pages.size(), b.pages.size());
  return std::equal(a.pages.begin(), a.pages.begin() + n, b.pages.begin());
}

std::vector<Control> ControlsOf(QWidget* window, bool tieLabels) {
  std::vector<Control> out;
  if (auto* mw = qobject_cast<QMainWindow*>(window); mw && mw->menuWidget())
    if (auto* bar = qobject_cast<QMenuBar*>(mw->menuWidget()))
      for (QAction* a : bar->actions()) {
        Control c;
        c.widget = bar;
        c.menuTitle = a->text();
        out.push_back(c);
      }
  for (auto [label, field] : LabelledFields(window)) {
    if (tieLabels && !label->buddy()) label->setBuddy(field);
  }
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || InsideAnotherControl(w, window)) continue;
    Control c;
    c.widget = w;
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !qobject_cast<QToolButton*>(w)) {
      c.button = b;
    } else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable()) {
      c.group = g;
    } else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && !Qt::mightBeRichText(l->text())) {
      c.label = l;
    } else {
      continue;
    }
    if (!HasWord(c.Caption())) continue;
    c.pages = PagesOf(w, window);
    out.push_back(c);
  }
  return out;
}

// Where to put the '&' in `caption`: a free first letter of a word, else
// any free letter or digit; -1 when every one is taken.
int KeyPosition(const QString& caption, const QString& taken) {
  auto free = [&](int i) { return caption[i].isLetterOrNumber() && !taken.contains(caption[i].toUpper()); };
  for (int i = 0; i < caption.size(); ++i)
    if ((i == 0 || !caption[i - 1].isLetterOrNumber()) && free(i)) return i;
  for (int i = 0; i < caption.size(); ++i)
    if (free(i)) return i;
  return -1;
}

}  // namespace

QString WithoutAccessKey(const QString& caption) {
  QString out;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

void RefreshAccessKeys(QWidget* window) {
  if (window->property(kKeysGiven).toBool()) AssignAccessKeys(window);
}

namespace {

// The letters a caption can take its key from, in the order they are
// preferred: first letters of words, then the others.
QString Candidates(const QString& caption) {
  QString out;
  auto add = [&](QChar c) {
    if (c.isLetterOrNumber() && !out.contains(c.toUpper())) out += c.toUpper();
  };
  for (int i = 0; i < caption.size(); ++i)
    if (i == 0 || !caption[i - 1].isLetterOrNumber()) add(caption[i]);
  for (QChar c : caption) add(c);
  return out;
}

// Keys for the controls that have none, given the keys they have. A control
// that finds every letter taken may move one that got its key here to
// another of its letters (and so on down), as in finding a matching.
struct KeyMatcher {
  const std::vector<Control>& controls;
  std::vector<QChar> key;
  std::vector<bool> fixed, visited;

  explicit KeyMatcher(const std::vector<Control>& c) : controls(c), key(c.size()), fixed(c.size()), visited(c.size()) {
    for (size_t i = 0; i < c.size(); ++i) {
      key[i] = AccessKeyOf(c[i].Caption());
      fixed[i] = !key[i].isNull() && (!c[i].menuTitle.isEmpty() || !c[i].widget->property(kKeyGiven).toBool());
    }
  }

  bool Taken(size_t i, QChar letter) const {
    for (size_t j = 0; j < controls.size(); ++j)
      if (j != i && key[j] == letter && ReachableTogether(controls[i], controls[j])) return true;
    return false;
  }

  bool Place(size_t i) {
    const QString candidates = Candidates(controls[i].Caption());
    for (QChar letter : candidates)
      if (!Taken(i, letter)) {
        key[i] = letter;
        return true;
      }
    for (QChar letter : candidates) {
      std::vector<size_t> holders;
      bool blocked = false;
      for (size_t j = 0; j < controls.size() && !blocked; ++j) {
        if (j == i || key[j] != letter || !ReachableTogether(controls[i], controls[j])) continue;
        blocked = fixed[j] || visited[j];
        holders.push_back(j);
      }
      if (blocked) continue;
      const std::vector<QChar> before = key;
      key[i] = letter;
      bool moved = true;
      for (size_t h : holders) visited[h] = true;
      for (size_t h : holders) {
        key[h] = QChar();
        if (!(moved = Place(h))) break;
      }
      if (moved) return true;
      key = before;
    }
    return false;
  }
};

}  // namespace

void AssignAccessKeys(QWidget* window) {
  window->setProperty(kKeysGiven, true);
  std::vector<Control> controls = ControlsOf(window, true);
  // Where letters run short, buttons come first, then switches, then
  // labels; controls outside pages before those on a page.
  auto rank = [](const Control& c) {
    return std::pair(qobject_cast<QPushButton*>(c.button) ? 0 : c.label ? 2 : 1, c.pages.size());
  };
  std::stable_sort(controls.begin(), controls.end(),
                   [&](const Control& a, const Control& b) { return rank(a) < rank(b); });
  KeyMatcher m(controls);
  for (size_t i = 0; i < controls.size(); ++i) {
    if (m.fixed[i] || !m.key[i].isNull()) continue;
    std::fill(m.visited.begin(), m.visited.end(), false);
    m.visited[i] = true;
    m.Place(i);
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    if (m.fixed[i]) continue;
    QString caption = controls[i].Caption();
    // A key given before is taken out first; the caption had no '&' of its own.
    if (const int mark = MnemonicIndex(caption); mark >= 0) caption.remove(mark, 1);
    controls[i].widget->setProperty(kKeyGiven, !m.key[i].isNull());
    if (m.key[i].isNull()) {
      if (caption != controls[i].Caption()) controls[i].SetCaption(caption);
      continue;
    }
    // The letter at the start of a word where it is one, else its first place.
    int at = -1;
    for (int p = 0; p < caption.size() && at < 0; ++p)
      if (caption[p].toUpper() == m.key[i] && (p == 0 || !caption[p - 1].isLetterOrNumber())) at = p;
    if (at < 0) at = caption.indexOf(m.key[i], 0, Qt::CaseInsensitive);
    controls[i].SetCaption(QString(caption).insert(at, '&'));
  }
}

QStringList AccessKeyProblems(QWidget* window) {
  QStringList problems;
  const std::vector<Control> controls = ControlsOf(window, false);
  for (const auto& [label, field] : LabelledFields(window))
    if (label->buddy() != field)
      problems << QString("%1 \"%2\" names the field %3 but does not lead to it")
                      .arg(label->objectName(), label->text(), field->objectName());
  for (size_t i = 0; i < controls.size(); ++i) {
    const Control& c = controls[i];
    const QChar key = AccessKeyOf(c.Caption());
    if (key.isNull()) {
      // A window with more captions than letters leaves a control without
      // only where every letter of its caption is another's key.
      QString taken;
      for (const Control& o : controls)
        if (&o != &c && ReachableTogether(c, o)) taken += AccessKeyOf(o.Caption());
      if (KeyPosition(c.Caption(), taken) >= 0) problems << c.Name() + " has no access key";
      continue;
    }
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (AccessKeyOf(controls[j].Caption()) == key && ReachableTogether(c, controls[j]))
        problems << c.Name() + " and " + controls[j].Name() + " share the access key " + key;
  }
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->window() == window && !l->buddy() && !AccessKeyOf(l->text()).isNull() && !Qt::mightBeRichText(l->text()))
      problems << QString("%1 \"%2\" has an access key but no field").arg(l->objectName(), l->text());
  // Tab goes through the window's controls in the order of its layouts.
  std::vector<QWidget*> chain;
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) chain.push_back(w);
  auto placeInChain = [&](QWidget* w) { return std::find(chain.begin(), chain.end(), w) - chain.begin(); };
  std::vector<QWidget*> inOrder;
  std::function<void(QLayout*)> walk = [&](QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem* item = layout->itemAt(i);
      if (QLayout* inner = item->layout()) walk(inner);
      QWidget* w = item->widget();
      if (!w || w->isHidden()) continue;
      if (w->focusPolicy() & Qt::TabFocus) inOrder.push_back(w);
      if (w->layout() && !InsideAnotherControl(w, window) && !qobject_cast<QAbstractSpinBox*>(w) &&
          !qobject_cast<QComboBox*>(w))
        walk(w->layout());
    }
  };
  if (window->layout()) walk(window->layout());
  for (size_t i = 1; i < inOrder.size(); ++i)
    if (placeInChain(inOrder[i]) < placeInChain(inOrder[i - 1]))
      problems << QString("Tab reaches %1 before %2, which stands before it")
                      .arg(inOrder[i]->objectName(), inOrder[i - 1]->objectName());
  if (qobject_cast<QDialog*>(window)) {
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    const bool any = std::any_of(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->window() == window; });
    const bool deflt = std::any_of(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->isDefault(); });
    if (any && !deflt) problems << "no button answers Return";
  }
  return problems;
}

}  // namespace lark::ui
