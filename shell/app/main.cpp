// ledgerlark: the program entry point. Start-up work happens in the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Ledgerlark");
  QMainWindow w;
  w.setObjectName("main1");
  w.setWindowTitle("Ledgerlark");
  w.resize(900, 600);
  w.show();
  return app.exec();
}
