// The About box: product name, version and the maker's web site.
#pragma once

#include <QDialog>

namespace lark {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(int programBuild, QWidget* parent = nullptr);
};

}  // namespace lark
