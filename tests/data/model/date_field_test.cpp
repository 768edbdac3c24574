// The calendar of a typed date field: it opens on the typed date and writes
// the chosen day in the short date format, as typing it would.
#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>

#include "common/qt/locale_format.h"
#include "data/ui/date_field.h"
#include "tests/support/test_application.h"

namespace model_date_field_test {

using namespace lark;

namespace {

TEST(DateField, TheCalendarOpensOnTheTypedDateAndWritesTheChosenDay) {
  fixture::TheApp();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  QLineEdit edit;
  edit.setObjectName("TranDate");
  ui::AddCalendar(&edit);
  int finished = 0;
  QObject::connect(&edit, &QLineEdit::editingFinished, [&] { ++finished; });
  edit.setText("29/02/2024");
  auto* button = edit.findChild<QAction*>("TranDateCalendar");
  ASSERT_NE(button, nullptr);
  button->trigger();
  auto* popup = edit.findChild<QCalendarWidget*>("DatePopup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->selectedDate(), QDate(2024, 2, 29));
  emit popup->clicked(QDate(2024, 3, 31));
  EXPECT_EQ(edit.text(), "31/03/2024");
  EXPECT_EQ(finished, 1);
  // Nothing readable typed: it opens on today.
  edit.setText("soon");
  button->trigger();
  QCalendarWidget* again = nullptr;
  for (auto* c : edit.findChildren<QCalendarWidget*>("DatePopup"))
    if (c->isVisible()) again = c;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->selectedDate(), QDate::currentDate());
  again->close();
}

}  // namespace

}  // namespace model_date_field_test
