// ledgerlark: the program entry point. Start-up work happens when the main
// window is first activated.
#include "shell/ui/lark_application.h"
#include "shell/ui/main1.h"

int main(int argc, char** argv) {
  lark::LarkApplication app(argc, argv);
  lark::Tmain1 w;
  w.show();
  return app.exec();
}
