// The directory chooser of first-time setup: a folder tree whose chosen
// directory, with the folder to add below it, becomes the data directory.
#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace lark {

class TDirectoryGetForm : public QDialog {
  Q_OBJECT
 public:
  // start: the directory the tree opens on; addDir: the folder added below
  // the chosen directory.
  TDirectoryGetForm(const QString& start, const QString& addDir, QWidget* parent = nullptr);
  QString Directory() const;
  // The tree moved to a directory (also what a test calls).
  void DirChange(const QString& directory);
  void CBDriveChange(const QString& drive);

 private:
  QComboBox* drive_ = nullptr;
  QTreeView* dir_ = nullptr;
  QFileSystemModel* model_ = nullptr;
  QLineEdit* directory_ = nullptr;
  QLineEdit* addDir_ = nullptr;
};

}  // namespace lark
