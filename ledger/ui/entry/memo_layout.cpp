/*
 * Shows a report text in a fixed-size "Information" window. ShowText puts the text into a hidden
 * line edit before exec. On the first show, FormActivate writes one centred block per line that
 * LayOutMemo returns, then sizes the window, the read-only memo and the Ok button from the heights
 * it computes. An empty text gives a message and a rejected window instead.
 */
#include "ledger/ui/entry/memo_layout.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/entry/memo_layout.h"

namespace lark::ledger {

namespace {
constexpr int kWidth = 420;
constexpr int kMargin = 8;
}  // namespace

Tdialogmemoform::Tdialogmemoform(QWidget* parent) : QDialog(parent) {
  setObjectName("dialogmemoform");
  setWindowTitle("Information");
  textin_ = ui::MakeEdit(this, "textin");
  // The edit never shows; it only carries the text from ShowText to FormActivate.
  textin_->hide();
  memo_ = new QTextEdit(this);
  memo_->setObjectName("Memo1");
  memo_->setReadOnly(true);
  memo_->setFrameShape(QFrame::NoFrame);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ok_ = ui::MakeButton(this, "BOk", "Ok");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

int Tdialogmemoform::ShowText(const QString& text, QWidget* parent) {
  Tdialogmemoform f(parent);
  f.textin()->setText(text);
  return f.exec();
}

void Tdialogmemoform::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // laidOut_ limits the layout to the first show, so showing the window again keeps the layout it
  // already has.
  if (laidOut_) return;
  laidOut_ = true;
  RunHandler([this] { FormActivate(); });
}

void Tdialogmemoform::FormActivate() {
  laidOut_ = true;
  const QString text = textin_->text();
  if (text.isEmpty()) {
    PlainMessage("No text found");
    // Closing from inside the show would leave exec() running.
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  const MemoLayout m = LayOutMemo(text);
  memo_->clear();
  QTextCursor cursor(memo_->document());
  for (int i = 0; i < m.lines.size(); ++i) {
    // A new block comes before every line but the first, so the document has as many centred
    // paragraphs as there are lines.
    if (i > 0) cursor.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText(m.lines[i]);
  }
  setFixedSize(kWidth, m.formHeight);
  // The memo spans the width less a margin on each side: 420 - 2 * 8 = 404. An 80-pixel button
  // would sit at (420 - 80) / 2 = 170.
  memo_->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, m.memoHeight);
  ok_->move((kWidth - ok_->sizeHint().width()) / 2, m.buttonTop);
  ok_->resize(ok_->sizeHint());
  raise();
  activateWindow();
  ok_->setFocus();
}

}  // namespace lark::ledger
