/*
 * Builds the main window: a grid of user, level, data folder, date and version labels above a tab
 * control whose first page holds the favourites. The window is the start-up sequence's view, so
 * the sequence fills, hides and shows those labels. The first activation, or the first showing
 * when no activation arrives, runs the sequence once through FormActivate. A close asked for
 * during start-up is held until the sequence returns, and a fatal result closes the window and
 * ends the program from a deferred call. Closing and destroying the window both run the sequence's
 * shut-down.
 */
#include "shell/ui/main1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/qt/handler.h"

namespace lark {

namespace {
QLabel* Label(QWidget* parent, const char* name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}
}  // namespace

Tmain1::Tmain1(QWidget* parent) : QMainWindow(parent), sequence_(std::make_unique<shell::StartupSequence>(*this)) {
  setObjectName("main1");
  setWindowTitle("Ledgerlark");
  resize(900, 600);
  // QCoreApplication::exit only makes the running event loop return that code to whoever called
  // exec.
  endProgram = [](int code) { QCoreApplication::exit(code); };

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* info = new QGridLayout();
  userLabel_ = Label(central, "LabUser", "User:");
  userField_ = Label(central, "EdUser");
  levelLabel_ = Label(central, "LabLevel", "Level:");
  levelField_ = Label(central, "EdLevel");
  dataDirLabel_ = Label(central, "LabDataDir", "Data Directory:");
  dataDirField_ = Label(central, "EdDataDir");
  dateLabel_ = Label(central, "LabDate");
  versionLabel_ = Label(central, "LabVersion");
  // The date label stays hidden until SetDateLabel gives it text.
  dateLabel_->setVisible(false);
  info->addWidget(userLabel_, 0, 0);
  info->addWidget(userField_, 0, 1);
  info->addWidget(levelLabel_, 0, 2);
  info->addWidget(levelField_, 0, 3);
  info->addWidget(dateLabel_, 0, 4);
  info->addWidget(dataDirLabel_, 1, 0);
  // The data folder field spans three columns, leaving column 4 of the second row for the version
  // label.
  info->addWidget(dataDirField_, 1, 1, 1, 3);
  info->addWidget(versionLabel_, 1, 4);
  layout->addLayout(info);
  pages_ = new QTabWidget(central);
  pages_->setObjectName("PageControl");
  auto* favourites = new QWidget(pages_);
  favourites->setObjectName("TabFavourites");
  pages_->addTab(favourites, "Favourites");
  layout->addWidget(pages_, 1);
  setCentralWidget(central);
}

// FormClose runs here as well as on closing, so a window that is closed and then destroyed calls
// the sequence's Shutdown twice.
Tmain1::~Tmain1() { FormClose(); }

bool Tmain1::event(QEvent* e) {
  // activated_ is set before the handler runs, so a later activation, such as one after a box
  // opened during start-up closes, does not start the sequence again.
  if (e->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    RunHandler([this] { FormActivate(); });
  } else if (e->type() == QEvent::Show && !activated_) {
    // Without a window manager the window may never be activated; start-up
    // then runs once the window is on screen.
    QTimer::singleShot(0, this, [this] {
      // Does nothing if a real activation came first or the window was hidden again before this
      // queued call ran.
      if (activated_ || !isVisible()) return;
      activated_ = true;
      RunHandler([this] { FormActivate(); });
    });
  }
  return QMainWindow::event(e);
}

void Tmain1::closeEvent(QCloseEvent* e) {
  if (starting_) {
    // Start-up is still running (a box is open); close once it returns.
    closeRequested_ = true;
    e->ignore();
    return;
  }
  RunHandler([this] { FormClose(); });
  QMainWindow::closeEvent(e);
}

void Tmain1::FormActivate() {
  const QStringList args = QCoreApplication::arguments();
  // Only the first argument after the program name is passed on; with none the sequence gets an
  // empty optional.
  const std::optional<QString> first = args.size() > 1 ? std::optional<QString>(args[1]) : std::nullopt;
  starting_ = true;
  // starting_ marks the span in which closeEvent holds back closing; result_ keeps the outcome for
  // startupResult.
  result_ = sequence_->Run(first);
  starting_ = false;
  // A held close is replayed only after a Ready result; a Fatal result closes anyway, and any
  // other result leaves the request unanswered.
  if (closeRequested_ && result_ == shell::StartupResult::Ready) {
    // Deferred so the close happens after this handler has returned and starting_ is already
    // false.
    QTimer::singleShot(0, this, [this] { close(); });
  } else if (result_ == shell::StartupResult::Fatal) {
    // Ends the program once the activation handler has returned.
    QTimer::singleShot(0, this, [this] {
      close();
      // With endProgram emptied the window only closes.
      if (endProgram) endProgram(1);
    });
  }
}

void Tmain1::FormClose() {
  if (sequence_) sequence_->Shutdown();
}

void Tmain1::HideButtons() {
  // The same seven widgets are hidden here and shown by ShowButtons; the date label and the tab
  // control are left as they are.
  for (QWidget* w : {static_cast<QWidget*>(userLabel_), static_cast<QWidget*>(userField_),
                     static_cast<QWidget*>(levelLabel_), static_cast<QWidget*>(levelField_),
                     static_cast<QWidget*>(dataDirLabel_), static_cast<QWidget*>(dataDirField_),
                     static_cast<QWidget*>(versionLabel_)})
    w->setVisible(false);
}

void Tmain1::ShowButtons() {
  for (QWidget* w : {static_cast<QWidget*>(userLabel_), static_cast<QWidget*>(userField_),
                     static_cast<QWidget*>(levelLabel_), static_cast<QWidget*>(levelField_),
                     static_cast<QWidget*>(dataDirLabel_), static_cast<QWidget*>(dataDirField_),
                     static_cast<QWidget*>(versionLabel_)})
    w->setVisible(true);
}

void Tmain1::SetDataDirField(const QString& text) { dataDirField_->setText(text); }
QString Tmain1::DataDirField() const { return dataDirField_->text(); }
void Tmain1::SetVersionLabel(const QString& text) { versionLabel_->setText(text); }
// Giving the date text is what makes its label visible; nothing here hides it again.
void Tmain1::SetDateLabel(const QString& text) {
  dateLabel_->setText(text);
  dateLabel_->setVisible(true);
}
void Tmain1::SetUserField(const QString& text) { userField_->setText(text); }
void Tmain1::SetLevelField(const QString& text) { levelField_->setText(text); }
QString Tmain1::LevelField() const { return levelField_->text(); }
void Tmain1::SelectFirstPage() { pages_->setCurrentIndex(0); }

}  // namespace lark
