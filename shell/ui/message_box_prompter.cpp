/*
 * Shows each question as one modal plain-text message box, titled with the application name and
 * placed over the active window, mapping each box kind to an icon and to either an OK button or
 * Yes and No with Yes as the default.
 */
#include "shell/ui/message_box_prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace lark {

Answer MessageBoxPrompter::Ask(BoxKind kind, const QString& text) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool yesNo = false;
  switch (kind) {
    case BoxKind::Error: icon = QMessageBox::Critical; break;
    case BoxKind::Info: icon = QMessageBox::Information; break;
    case BoxKind::Warning: icon = QMessageBox::Warning; break;
    case BoxKind::Confirm: icon = QMessageBox::Question; yesNo = true; break;
    case BoxKind::WarnYesNo: icon = QMessageBox::Warning; yesNo = true; break;
    case BoxKind::PlainYesNo: yesNo = true; break;
    case BoxKind::Plain: break;
  }
  QMessageBox box(icon, QApplication::applicationName(), text,
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, QApplication::activeWindow());
  // Plain text keeps characters in the message that look like markup from being rendered.
  box.setTextFormat(Qt::PlainText);
  if (yesNo) box.setDefaultButton(QMessageBox::Yes);
  const int r = box.exec();
  // An OK-only box always answers Ok; in a Yes/No box any result but Yes counts as No.
  if (!yesNo) return Answer::Ok;
  return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

}  // namespace lark
