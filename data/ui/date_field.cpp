/*
 * Gives a typed date field a calendar button. AddCalendar puts a drawn icon action at the field's
 * trailing end; triggering it opens a popup month view under the field, preset from the field's
 * text. Choosing a day writes it back in the short date format, closes the popup and emits
 * editingFinished, so listeners get the same signal they get after typing.
 */
#include "data/ui/date_field.h"

#include <QAction>
#include <QCalendarWidget>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "common/src/datetime.h"

namespace lark::ui {

namespace {

// Drawn rather than taken from an icon theme, which a desktop may lack.
QIcon CalendarIcon(const QColor& ink) {
  // A transparent 16-pixel square: an outlined page with a filled top band and a 3 by 4 grid of
  // day marks, all in the ink colour.
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(ink);
  g.drawRect(1, 2, 13, 12);
  g.fillRect(1, 2, 14, 3, ink);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) g.fillRect(3 + col * 3, 7 + row * 2, 2, 1, ink);
  return QIcon(p);
}

void OpenCalendar(QLineEdit* edit) {
  auto* popup = new QCalendarWidget(edit);
  popup->setWindowFlags(Qt::Popup);
  popup->setObjectName("DatePopup");
  // Each popup is deleted once it closes, so each press of the button builds a new one.
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setGridVisible(true);
  const std::optional<TDateTime> typed = ShortTextToDate(edit->text());
  // Text that does not parse as a date opens the view on today.
  popup->setSelectedDate(typed ? ToQDate(*typed) : QDate::currentDate());
  // A click or Return on a day chooses it.
  const auto choose = [edit, popup](const QDate& day) {
    edit->setText(DateToShortText(FromQDate(day)));
    popup->close();
    emit edit->editingFinished();
  };
  ConnectHandler(popup, &QCalendarWidget::clicked, edit, choose);
  ConnectHandler(popup, &QCalendarWidget::activated, edit, choose);
  // The popup is top-level, so its position is given in screen coordinates, just below the field's
  // bottom-left corner.
  popup->move(edit->mapToGlobal(QPoint(0, edit->height())));
  popup->show();
  popup->setFocus();
}

}  // namespace

void AddCalendar(QLineEdit* edit) {
  // The icon takes the palette's text colour, so it follows the field's light or dark colours.
  QAction* a = edit->addAction(CalendarIcon(edit->palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
  a->setObjectName(edit->objectName() + "Calendar");
  a->setToolTip("Choose the date from a calendar");
  ConnectHandler(a, &QAction::triggered, edit, [edit] { OpenCalendar(edit); });
}

}  // namespace lark::ui
