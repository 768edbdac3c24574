#include "shell/ui/window_openers.h"

#include <QDesktopServices>
#include <QUrl>

#include "common/qt/app_state.h"
#include "common/qt/dialogutils.h"
#include "shell/src/support.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/balanceform.h"
#include "shell/ui/favouritebuttonschangeform.h"
#include "shell/ui/main1.h"
#include "shell/ui/newinstallform.h"
#include "shell/ui/supportemailform.h"
#include "shell/ui/userdefaultform.h"

namespace lark {
namespace {

// Runs a modal window built by make() and returns whether it ended with OK.
template <class Make>
bool Modal(Make make) {
  auto f = make();
  return f->exec() == QDialog::Accepted;
}

}  // namespace

void ConnectWindows(Tmain1& w) {
  Tmain1* mw = &w;
  // Help and support.
  w.Connect("HelpContents1", [] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(App().programDir + shell::kHelpPage));
  });
  w.Connect("Raisecall", [] {
    if (!QDesktopServices::openUrl(QUrl(shell::kSupportWebPage))) ErrorBox("Unable to invoke internet browser");
  });
  w.Connect("Action4", [mw] { Modal([&] { return std::make_unique<TSupportEmailForm>(App().ProgramBuild, mw); }); });
  w.Connect("Helpabout", [mw] { Modal([&] { return std::make_unique<TAboutBox>(App().ProgramBuild, mw); }); });

  // The main window's own windows.
  w.Connect("sysdefaults", [mw] { Modal([&] { return std::make_unique<Tuserdefaultform>(mw); }); });
  w.Connect("Bdispbal", [mw] { Modal([&] { return std::make_unique<TBalanceForm>(*mw->DataModule(), mw); }); });
  w.Connect("BEditFavs", [mw] {
    TFavouriteButtonsChangeForm f(mw->favourites(), mw);
    if (f.exec() == QDialog::Accepted) mw->SetFavourites(f.Chosen());
  });
}

void InstallStartupWindows(Tmain1& w) {
  Tmain1* mw = &w;
  shell::StartupHooks& h = w.Hooks();
  h.firstTimeSetup = [mw](bool v5Installed) {
    TNewInstallForm f(v5Installed, mw);
    f.exec();
    return !f.ImportChosen();
  };
  h.checkOverdrawn = [mw] { mw->CheckOverdrawn(); };
  h.loadFavourites = [mw] { mw->LoadFavourites(); };
}

}  // namespace lark
