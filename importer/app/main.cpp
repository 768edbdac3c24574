// carrydown: converts a data set of the previous major version. It runs only
// when started with the argument "clearrun" (first-time setup passes it).
#include <cstring>

#include "shell/ui/lark_application.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "clearrun") != 0) return 0;
  lark::LarkApplication app(argc, argv);
  return 0;
}
