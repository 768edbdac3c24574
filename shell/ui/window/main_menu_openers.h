// The one place where the main window's functions get the windows they open
// and the start-up sequence gets the windows of its steps. A function not
// connected here stays disabled in its menu and panel.
#pragma once

namespace lark {

class Tmain1;

void ConnectWindows(Tmain1& w);
void InstallStartupWindows(Tmain1& w);

}  // namespace lark
