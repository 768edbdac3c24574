#include "reports/src/statement/report_page.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/qt/text_qt.h"
#include "reports/src/statement/statement.h"

namespace lark::reports {

ReportPage::ReportPage() = default;

ReportPage::~ReportPage() { Remove(); }

QString ReportPage::Path() const { return dir_ ? dir_->filePath(kReportFile) : QString(); }

QString ReportPage::Write(const QString& html) {
  if (!dir_) {
    // QTemporaryDir makes the folder with mode 0700.
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/ledgerlark-report-XXXXXX");
    if (!dir_->isValid()) {
      const QString error = "Unable to make a folder for the page: " + dir_->errorString();
      dir_.reset();
      return error;
    }
  }
  QFile f(Path());
  f.remove();  // a page left from an earlier preview gets its mode anew
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return "Unable to write the page " + QDir::toNativeSeparators(Path()) + ": " + f.errorString();
  // The page has no charset line: it is written in the tables' own code page.
  const std::string bytes = QStringToWin1252(html);
  if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
    return "Unable to write the page " + QDir::toNativeSeparators(Path()) + ": " + f.errorString();
  return {};
}

void ReportPage::Remove() {
  if (dir_) dir_->remove();
  dir_.reset();
}

}  // namespace lark::reports
