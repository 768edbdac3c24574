/*
 * Lets the user pick a directory in a folder tree that opens on a given start and keeps the
 * resulting data directory in a text field. Whenever the tree's current item or the drive list
 * changes, DirChange rewrites the field from shell::DirectoryWithFolder, using the picked path and
 * the hidden folder name. The caller reads Directory after the dialog is accepted.
 */
#include "shell/ui/setup/new_install_directory.h"

#include <QDir>
#include <QFileSystemModel>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "shell/src/setup/new_install.h"

namespace lark {

TDirectoryGetForm::TDirectoryGetForm(const QString& start, const QString& addDir, QWidget* parent)
    : QDialog(parent) {
  setObjectName("DirectoryGetForm");
  setWindowTitle("Choose Data Location");
  auto* l = new QVBoxLayout(this);
  drive_ = ui::MakeList(this, "CBDrive");
  QStringList roots;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
    if (v.isValid() && v.isReady()) roots << v.rootPath();
  roots.removeDuplicates();
  roots.sort();
  drive_->addItems(roots);
  l->addWidget(drive_);
  model_ = new QFileSystemModel(this);
  // Directories only, without the "." and ".." entries.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setRootPath("/");
  dir_ = new QTreeView(this);
  dir_->setObjectName("Dir");
  dir_->setModel(model_);
  // Only the first column, the name, stays visible.
  for (int c = 1; c < model_->columnCount(); ++c) dir_->hideColumn(c);
  l->addWidget(dir_, 1);
  directory_ = ui::MakeEdit(this, "EdDirectory");
  l->addWidget(directory_);
  // The folder name sits in a hidden edit so that DirChange can append it for every later
  // selection.
  addDir_ = ui::MakeEdit(this, "EdAddDir");
  addDir_->setText(addDir);
  addDir_->setVisible(false);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, l, {"BOK", "OK", "BCanc", "Canc"});
  connect(buttons.accept, &QPushButton::clicked, this, &QDialog::accept);
  ConnectHandler(drive_, &QComboBox::textActivated, this, [this] { CBDriveChange(drive_->currentText()); });
  ConnectHandler(dir_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                 [this](const QModelIndex& i, const QModelIndex&) { DirChange(model_->filePath(i)); });
  // The tree opens on start, and the field shows start with the folder added before the user picks
  // anything.
  const QModelIndex at = model_->index(start);
  dir_->setCurrentIndex(at);
  dir_->scrollTo(at);
  directory_->setText(shell::DirectoryWithFolder(start, addDir));
  resize(520, 480);
}

QString TDirectoryGetForm::Directory() const { return directory_->text(); }

void TDirectoryGetForm::DirChange(const QString& directory) {
  directory_->setText(shell::DirectoryWithFolder(directory, addDir_->text()));
}

void TDirectoryGetForm::CBDriveChange(const QString& drive) {
  // The tree is moved to the drive's root and the field is set explicitly, because setting an
  // index that is already current raises no change signal.
  const QModelIndex at = model_->index(drive);
  dir_->setCurrentIndex(at);
  dir_->scrollTo(at);
  DirChange(drive);
}

}  // namespace lark
