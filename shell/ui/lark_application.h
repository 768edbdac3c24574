// The application object of both programs. Its event dispatch ends a handler
// that raised the silent abort quietly, so the window stays open and nothing
// is shown. It also installs the message-box prompter.
#pragma once

#include <QApplication>
#include <memory>

namespace lark {

class Prompter;

class LarkApplication : public QApplication {
  Q_OBJECT
 public:
  LarkApplication(int& argc, char** argv);
  ~LarkApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::unique_ptr<Prompter> prompter_;
  Prompter* previous_ = nullptr;
};

}  // namespace lark
