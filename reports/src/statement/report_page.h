// The statement's printable page "report.htm", kept in a private temporary
// folder of its own (the folder readable by the user only, the page mode
// 0600) and never in the data folder: a statement is nobody else's business.
// The page and its folder are removed when this object ends, which the
// statement window's lifetime bounds, so closing the statement or the
// program leaves nothing behind.
#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;

namespace lark::reports {

class ReportPage {
 public:
  ReportPage();
  ~ReportPage();
  ReportPage(const ReportPage&) = delete;
  ReportPage& operator=(const ReportPage&) = delete;

  // Writes `html` (the folder is made at the first write). Returns the
  // error to show, empty once the page is written.
  QString Write(const QString& html);
  // Where the page is (or would be); empty before the first write.
  QString Path() const;
  // Removes the page and its folder now.
  void Remove();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace lark::reports
