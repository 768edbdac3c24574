#include "shell/ui/main1.h"

#include <QEvent>

namespace lark {

Tmain1::Tmain1(QWidget* parent) : QMainWindow(parent) {
  setObjectName("main1");
  setWindowTitle("Ledgerlark");
  resize(900, 600);
}

bool Tmain1::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    FormActivate();
  }
  return QMainWindow::event(e);
}

void Tmain1::FormActivate() {}

}  // namespace lark
