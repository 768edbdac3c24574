/*
 * Runs first-time setup as a dialog whose stacked pages are walked in a fixed order. Each page's
 * button handler checks its input, calls the shell setup functions and then shows the next page
 * through Show. The month, the data folder and the first user's fields are read from the widgets
 * when their step runs. The data directory is handed to the run context, and the first user is
 * stored under the run context's data directory. MayClose gates every way out by reading the
 * hidden closeOk_ box and dataSetMade_, so done, closeEvent and keyPressEvent all keep the dialog
 * open between making the data set and storing the first user.
 */
#include "shell/ui/setup/new_install.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/qt/run_context.h"
#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/klv_file_utils.h"
#include "data/ui/widget_factory.h"
#include "shell/src/setup/new_install.h"
#include "shell/ui/setup/new_install_directory.h"

namespace lark {

using ui::MakeButton;
using ui::MakeEdit;
using ui::MakeLabel;

namespace {

// Adds a named page to the stack and hands its vertical layout back through the reference, so the
// constructor reuses one layout pointer for each page in turn; pages take stack indexes in the
// order they are added.
QWidget* Page(QStackedWidget* stack, const char* name, QVBoxLayout*& layout) {
  auto* w = new QWidget(stack);
  w->setObjectName(name);
  layout = new QVBoxLayout(w);
  stack->addWidget(w);
  return w;
}

// A word-wrapped label, so the long explanatory texts fold to the dialog width.
QLabel* Text(QWidget* parent, const char* name, const QString& text) {
  QLabel* l = MakeLabel(parent, name, text);
  l->setWordWrap(true);
  return l;
}

}  // namespace

TNewInstallForm::TNewInstallForm(RunContext& run, bool v5Installed, QWidget* parent)
    : QDialog(parent), run_(run) {
  setObjectName("NewInstallForm");
  setWindowTitle("Welcome to Ledgerlark");
  // The default chooser is a modal TDirectoryGetForm: nothing when it is cancelled, else its
  // directory text; another function can be assigned before any click.
  chooseDirectory = [this](const QString& start, const QString& addDir) -> std::optional<QString> {
    TDirectoryGetForm f(start, addDir, this);
    if (f.exec() != QDialog::Accepted) return std::nullopt;
    return f.Directory();
  };
  // The default import start hands the program directory to shell::StartImport and passes on its
  // success flag.
  startImport = [this] { return shell::StartImport(run_.programDir); };

  auto* outer = new QVBoxLayout(this);
  panels_ = new QStackedWidget(this);
  outer->addWidget(panels_);
  QVBoxLayout* l = nullptr;

  // Pages must be added in Panel enum order (Welcome, FinancialYear, DataLocation, CreatingFiles,
  // FirstUser, Complete) because Show uses the enum value as the stack index; the object names
  // Panel1, Panel5, Panel2, Panel3, Panel4, Panel6 do not follow that order.
  QWidget* p1 = Page(panels_, "Panel1", l);
  l->addWidget(Text(p1, "LabWelcome",
                    "This wizard sets up Ledgerlark for you: it asks when your financial year starts, where your "
                    "data is to be kept, and who the first user is."));
  // The import button is always created and laid out but shown only when an older installation was
  // found; its explanation label exists only in that case.
  butImport_ = MakeButton(p1, "ButImport", "Import Data from a previous version");
  butImport_->setVisible(v5Installed);
  if (v5Installed)
    l->addWidget(Text(p1, "LabImport",
                      "An installation of the previous version was found. Its data can be imported instead."));
  l->addWidget(butImport_);
  l->addStretch(1);
  // With an import on offer, going on is captioned as declining it.
  butPan1Next_ = MakeButton(p1, "ButPan1Next", v5Installed ? "No Import" : "Next");
  l->addWidget(butPan1Next_, 0, Qt::AlignRight);

  QWidget* p5 = Page(panels_, "Panel5", l);
  l->addWidget(Text(p5, "LabFinYear",
                    "Choose the month your financial year starts in. It cannot be changed later."));
  l->addWidget(MakeLabel(p5, "LabStart", "Start on First day of"));
  finYear_ = ui::MakeList(p5, "CBFinYear");
  finYear_->addItems(shell::MonthNames());
  // Index 0 is preselected, so the year starts on the list's first month unless changed.
  finYear_->setCurrentIndex(0);
  l->addWidget(finYear_);
  l->addStretch(1);
  QPushButton* pan5Next = MakeButton(p5, "ButPan5Next", "Next");
  l->addWidget(pan5Next, 0, Qt::AlignRight);

  QWidget* p2 = Page(panels_, "Panel2", l);
  l->addWidget(Text(p2, "LabLocation",
                    "Your data will be kept in the folder below. Please do not switch off the computer while the "
                    "data files are made."));
  dataPath_ = MakeEdit(p2, "EdDataPath");
  l->addWidget(dataPath_);
  QPushButton* changeLoc = MakeButton(p2, "ButChangeLoc", "Change Location");
  l->addWidget(changeLoc, 0, Qt::AlignLeft);
  l->addStretch(1);
  QPushButton* pan2Next = MakeButton(p2, "ButPan2Next", "Next");
  l->addWidget(pan2Next, 0, Qt::AlignRight);

  QWidget* p3 = Page(panels_, "Panel3", l);
  l->addWidget(Text(p3, "LabCreating", "Creating Data files - do not turn off your computer"));
  status_ = MakeEdit(p3, "EdStatus");
  status_->setReadOnly(true);
  l->addWidget(status_);
  l->addStretch(1);
  butPan3Next_ = MakeButton(p3, "ButPan3Next", "Next");
  // Hidden until the data set has been created, so nobody moves on to the first user while files
  // are made or after creation failed.
  butPan3Next_->setVisible(false);
  l->addWidget(butPan3Next_, 0, Qt::AlignRight);

  QWidget* p4 = Page(panels_, "Panel4", l);
  l->addWidget(Text(p4, "LabFirstUser",
                    "Create the first user. This user is an administrator and can create further users."));
  auto* form = new QFormLayout();
  userName_ = MakeEdit(p4, "edusername", 14);
  pass_ = MakeEdit(p4, "edpass", 24, true);
  pass2_ = MakeEdit(p4, "edpass2", 24, true);
  question_ = MakeEdit(p4, "Edquestion", 49);
  answer_ = MakeEdit(p4, "Edanswer", 29);
  form->addRow("User Name", userName_);
  form->addRow("Password", pass_);
  form->addRow("Confirm Password", pass2_);
  form->addRow("", MakeLabel(p4, "LabCase", "Passwords are case sensitive"));
  form->addRow("Security Question", question_);
  form->addRow("Security Answer", answer_);
  l->addLayout(form);
  // A red label shared by the live password hint and the first-user check's message.
  labPass_ = MakeLabel(p4, "LabPass");
  labPass_->setStyleSheet("QLabel { color: red; }");
  labPass_->setVisible(false);
  l->addWidget(labPass_);
  l->addStretch(1);
  QPushButton* pan4Next = MakeButton(p4, "ButPan4Next", "Next");
  l->addWidget(pan4Next, 0, Qt::AlignRight);

  QWidget* p6 = Page(panels_, "Panel6", l);
  l->addWidget(MakeLabel(p6, "LabComplete", "Setup Complete"));
  l->addWidget(Text(p6, "LabCompleteText",
                    "Your data set is ready. Log in with the user name and password you have just chosen."));
  l->addStretch(1);
  QPushButton* complete = MakeButton(p6, "Butpan5Complete", "Login for the first time");
  l->addWidget(complete, 0, Qt::AlignRight);

  // An invisible check box used only as the "may close" flag read by MayClose; it is ticked after
  // the import choice, after adopting an existing data set and after the first user is stored.
  closeOk_ = ui::MakeCheck(this, "CBCloseok", "");
  closeOk_->setVisible(false);

  ConnectHandler(butPan1Next_, &QPushButton::clicked, this, &TNewInstallForm::ButPan1NextClick);
  ConnectHandler(butImport_, &QPushButton::clicked, this, &TNewInstallForm::ButImportClick);
  ConnectHandler(pan5Next, &QPushButton::clicked, this, &TNewInstallForm::ButPan5NextClick);
  ConnectHandler(changeLoc, &QPushButton::clicked, this, &TNewInstallForm::ButChangeLocClick);
  ConnectHandler(pan2Next, &QPushButton::clicked, this, &TNewInstallForm::ButPan2NextClick);
  ConnectHandler(butPan3Next_, &QPushButton::clicked, this, &TNewInstallForm::ButPan3NextClick);
  // Both password edits feed the same hint, so it updates whichever one is typed in.
  ConnectHandler(pass_, &QLineEdit::textChanged, this, &TNewInstallForm::PasswordChange);
  ConnectHandler(pass2_, &QLineEdit::textChanged, this, &TNewInstallForm::PasswordChange);
  ConnectHandler(pan4Next, &QPushButton::clicked, this, &TNewInstallForm::ButPan4NextClick);
  ConnectHandler(complete, &QPushButton::clicked, this, &TNewInstallForm::Butpan5CompleteClick);
  Show(Welcome);
  resize(560, 380);
}

int TNewInstallForm::CurrentPanel() const { return panels_->currentIndex(); }

// Switches the stack to index p, then gives the default to exactly one forward button by position:
// kForward[i] belongs to Panel i, so Show(DataLocation), index 2, makes ButPan2Next the default
// and clears the rest.
void TNewInstallForm::Show(Panel p) {
  panels_->setCurrentIndex(p);
  // Return presses the button that leads on from the panel shown.
  static const char* const kForward[] = {"ButPan1Next", "ButPan5Next", "ButPan2Next",
                                         "ButPan3Next", "ButPan4Next", "Butpan5Complete"};
  // A name not found is skipped; the list must stay in Panel order for the index comparison to
  // pick the right button.
  for (int i = 0; i < int(std::size(kForward)); ++i)
    if (auto* b = findChild<QPushButton*>(kForward[i])) b->setDefault(i == p);
}

void TNewInstallForm::ButPan1NextClick() {
  Show(FinancialYear);
  // The default data path under the documents folder is filled in on leaving the welcome page,
  // replacing whatever the field held, so it is ready when the location page comes up.
  dataPath_->setText(shell::DefaultDataPath(KLVFileUtils::MyDocumentsPath()));
}

void TNewInstallForm::ButImportClick() {
  // The exit notice comes before the attempt; if starting fails, a second box names the program
  // directory and the argument for starting the import program by hand.
  InfoBox("Ledgerlark will now exit and start off the import program");
  if (!startImport())
    ErrorBox("The import program \"carrydown\" could not be started from " + run_.programDir +
             ". Ledgerlark will now exit; start the import program yourself with the argument \"clearrun\".");
  // The import is recorded and closing allowed whether or not the start succeeded; reject ends the
  // dialog, and the caller reads ImportChosen to end the program.
  importChosen_ = true;
  closeOk_->setChecked(true);
  reject();
}

void TNewInstallForm::ButPan5NextClick() {
  // Empty text means no month is selected; the user stays on this page with the list focused.
  if (finYear_->currentText().isEmpty()) {
    WarningBox("Please pick a financial year start month");
    finYear_->setFocus();
    return;
  }
  Show(DataLocation);
}

void TNewInstallForm::ButChangeLocClick() {
  const QString docs = KLVFileUtils::MyDocumentsPath();
  // Without a known documents folder the chooser starts at the home directory with a trailing
  // slash; a cancelled chooser leaves the field as it was.
  if (auto chosen = chooseDirectory(docs.isEmpty() ? QDir::homePath() + "/" : docs, shell::kDataFolder))
    dataPath_->setText(*chosen);
}

void TNewInstallForm::ButPan2NextClick() {
  // Surrounding blanks are dropped; the field is rewritten with this value later so it shows the
  // path actually used.
  QString dir = dataPath_->text().trimmed();
  const shell::StepResult folder = shell::MakeDataFolder(dir);
  // On a folder failure the error is shown and the user stays on this page to change the path.
  if (!folder.ok) {
    ErrorBox(folder.error);
    return;
  }
  // A folder that already holds a whole data set is offered for adoption: any answer but Yes keeps
  // the user here, while Yes records the folder as the data location and accepts the dialog
  // without a first-user step.
  if (shell::HoldsWholeDataSet(dir)) {
    dataPath_->setText(dir);
    if (ConfirmYesNo(shell::AdoptQuestion(dir)) != Answer::Yes) return;
    const shell::StepResult location = shell::SetDataLocation(run_, dir);
    // A failure to record the location is only reported; the dialog still closes as accepted.
    if (!location.error.isEmpty()) ErrorBox(location.error);
    closeOk_->setChecked(true);
    accept();
    return;
  }
  dataPath_->setText(dir);
  Show(CreatingFiles);
  // Creation runs inside this call, so the creating page is painted first and each status text
  // from the callback repaints its field at once, since no events are processed meanwhile.
  repaint();
  const shell::StepResult made = shell::CreateDataSet(dir, finYear_->currentText(), [this](const QString& s) {
    status_->setText(s);
    status_->repaint();
  });
  if (!made.ok) {
    // Back to the location, so that another folder can be chosen.
    ErrorBox(made.error);
    // The status field is cleared so a later attempt starts with an empty status.
    status_->clear();
    Show(DataLocation);
    return;
  }
  // Only a folder that now holds the data set becomes the data directory.
  dataSetMade_ = true;
  const shell::StepResult location = shell::SetDataLocation(run_, dir);
  // As with adoption, a location error is reported but does not stop the wizard.
  if (!location.error.isEmpty()) ErrorBox(location.error);
  // The Next button appears only now and becomes the default, so Return goes on to the first-user
  // page.
  butPan3Next_->setVisible(true);
  butPan3Next_->setDefault(true);
}

void TNewInstallForm::ButPan3NextClick() { Show(FirstUser); }

// Recomputes the hint from both password texts on every change; an empty hint hides the red label.
void TNewInstallForm::PasswordChange() {
  const QString hint = shell::PasswordHint(pass_->text(), pass2_->text());
  labPass_->setText(hint);
  labPass_->setVisible(!hint.isEmpty());
}

void TNewInstallForm::ButPan4NextClick() {
  // CheckFirstUser gives a problem or nothing. On a problem its message fills the red label, and
  // problem->field indexes the array below (user name, password, confirmation, question, answer)
  // to choose the field that takes focus.
  if (auto problem = shell::CheckFirstUser(userName_->text(), pass_->text(), pass2_->text(), question_->text(),
                                           answer_->text())) {
    labPass_->setText(problem->message);
    labPass_->setVisible(true);
    QLineEdit* fields[] = {userName_, pass_, pass2_, question_, answer_};
    fields[int(problem->field)]->setFocus();
    return;
  }
  // The user name is stored trimmed, while passwords, question and answer go as typed; the
  // directory is the run context's, or an empty string when none is recorded.
  const shell::StepResult stored = shell::StoreFirstUser(run_.dataDir.value_or(QString()), userName_->text().trimmed(), pass_->text(),
                                                       question_->text(), answer_->text());
  // A store failure keeps the user on this page, with closing still refused.
  if (!stored.ok) {
    ErrorBox(stored.error);
    return;
  }
  // Closing becomes allowed only once the user is stored.
  Show(Complete);
  closeOk_->setChecked(true);
}

// By now closeOk_ is ticked, so accept is let through.
void TNewInstallForm::Butpan5CompleteClick() { accept(); }

// Example: before the location page's Next succeeds, dataSetMade_ is false and this gives true;
// after creation but before the user is stored, the box is unticked and dataSetMade_ is true, so
// it gives false.
bool TNewInstallForm::MayClose() const {
  // Before the data set is made, leaving ends the program with nothing
  // written; once it is made, the first user must exist before the window
  // may go, or nobody could ever log in to it.
  return closeOk_->isChecked() || !dataSetMade_;
}

// A refused close just returns, leaving the dialog open on its current page with no result set.
void TNewInstallForm::done(int result) {
  // Escape and the window's close button come here too.
  if (!MayClose()) return;
  QDialog::done(result);
}

// The window's close request is ignored while closing is not allowed.
void TNewInstallForm::closeEvent(QCloseEvent* e) {
  if (!MayClose()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Escape is swallowed while closing is not allowed; every other key, and Escape when closing is
// allowed, takes the normal dialog path.
void TNewInstallForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && !MayClose()) return;
  QDialog::keyPressEvent(e);
}

}  // namespace lark
