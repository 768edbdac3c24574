/*
 * Lets the user type a subject and a description of a problem, then hands them to the desktop mail
 * program as a mailto URL. BSendClick builds the URL through MailUrl and passes it to openUrl,
 * which the constructor sets to QDesktopServices::openUrl. The dialog is accepted only when
 * opening succeeds; otherwise an error box is shown and the dialog stays open with the typed text.
 */
#include "shell/ui/window/support_email.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/widget_factory.h"
#include "shell/src/startup/startup_sequence.h"
#include "shell/src/window/support.h"

namespace lark {

TSupportEmailForm::TSupportEmailForm(int programBuild, QWidget* parent) : QDialog(parent), build_(programBuild) {
  setObjectName("SupportEmailForm");
  setWindowTitle("Request Support via email");
  // A replacement must be assigned after construction, because this line overwrites any earlier
  // value.
  openUrl = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
  auto* l = new QVBoxLayout(this);
  l->addWidget(ui::MakeLabel(this, "LabSubject", "Subject"));
  subject_ = ui::MakeEdit(this, "EdSubject", 80);
  subject_->setText("Ledgerlark support request");
  l->addWidget(subject_);
  l->addWidget(ui::MakeLabel(this, "LabProblem", "Please describe the problem"));
  body_ = new QPlainTextEdit(this);
  body_->setObjectName("MemoProblem");
  l->addWidget(body_, 1);
  QPushButton* send = ui::MakeButton(this, "BSend", "Send");
  send->setDefault(true);
  QPushButton* cancel = ui::MakeButton(this, "BCancel", "Cancel");
  l->addWidget(send);
  l->addWidget(cancel);
  ConnectHandler(send, &QPushButton::clicked, this, &TSupportEmailForm::BSendClick);
  ConnectHandler(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

QString TSupportEmailForm::MailUrl() const {
  QUrl url(QString("mailto:") + shell::kSupportEmail);
  QUrlQuery q;
  q.addQueryItem("subject", subject_->text());
  // The version label of build_ follows the user's text after a blank line, so every request
  // carries the program version.
  q.addQueryItem("body", body_->toPlainText() + "\n\n" + shell::VersionLabel(build_));
  url.setQuery(q);
  // FullyEncoded percent-encodes the spaces and line breaks of the subject and body, so they can
  // travel inside the URL.
  return url.toString(QUrl::FullyEncoded);
}

void TSupportEmailForm::BSendClick() {
  // When the desktop reports failure, returning early keeps the dialog open, and what the user
  // typed is not lost.
  if (!openUrl(MailUrl())) {
    ErrorBox("Unable to start the e-mail program");
    return;
  }
  accept();
}

}  // namespace lark
