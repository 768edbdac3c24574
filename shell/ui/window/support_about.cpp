/*
 * Builds the About dialog in a vertical layout: the product name, a version line derived from the
 * build number passed in, and the maker's web address as a link that opens in the desktop browser.
 * OK accepts the dialog.
 */
#include "shell/ui/window/support_about.h"

#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/widget_factory.h"
#include "shell/src/startup/startup_sequence.h"
#include "shell/src/window/support.h"

namespace lark {

TAboutBox::TAboutBox(int programBuild, QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  auto* l = new QVBoxLayout(this);
  l->addWidget(ui::MakeLabel(this, "ProductName", shell::kProductName));
  l->addWidget(ui::MakeLabel(this, "Version", shell::VersionLabel(programBuild)));
  // The repeated %1 puts the same address in both the href and the visible text.
  QLabel* link = ui::MakeLabel(
      this, "WebSite", QString("<a href=\"%1\">%1</a>").arg(shell::kMakerWebSite));
  link->setOpenExternalLinks(true);
  l->addWidget(link);
  QPushButton* ok = ui::MakeButton(this, "OKButton", "OK");
  ok->setDefault(true);
  ConnectHandler(ok, &QPushButton::clicked, this, [this] { accept(); });
  l->addWidget(ok, 0, Qt::AlignRight);
}

}  // namespace lark
