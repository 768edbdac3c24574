// The main window. Start-up runs in FormActivate, once, when the window is
// first activated.
#pragma once

#include <QMainWindow>

namespace lark {

class Tmain1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit Tmain1(QWidget* parent = nullptr);

  bool activated() const { return activated_; }

 protected:
  bool event(QEvent* e) override;

 private:
  void FormActivate();

  bool activated_ = false;
};

}  // namespace lark
