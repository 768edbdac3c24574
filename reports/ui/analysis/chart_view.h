// The chart control of the analysis windows: it follows its window's size,
// saves its chart as a PNG or SVG file and copies it to the clipboard from
// its context menu, and shows the month or name and amount of the point or
// slice the pointer rests on. Also the axis of month positions.
#pragma once

#include <QChartView>
#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "common/src/money.h"

class QMenu;
class QPieSeries;
class QXYSeries;
class QAreaSeries;
class QCategoryAxis;

namespace lark::reports {

class TChartView : public QChartView {
  Q_OBJECT
 public:
  TChartView(QWidget* parent, const char* name);

  // Replaces the chart shown (the old one is deleted).
  void SetChart(QChart* chart);
  // Asks for the file to save to; empty when cancelled. Replaceable in tests.
  std::function<QString()> chooseFile;

  // The context menu's entries.
  void SaveChartClick();
  void CopyChartClick();
  // The menu the context menu shows (the caller owns it).
  QMenu* MakeContextMenu();

  // The text shown for each x value of a series when the pointer rests on
  // its point, and for each slice of a pie.
  void SetPointTips(QXYSeries* series, std::map<int, QString> tips);
  void SetPointTips(QAreaSeries* series, std::map<int, QString> tips);
  void SetSliceTips(QPieSeries* series);
  // The last tip shown (empty once the pointer left).
  const QString& LastTip() const { return lastTip_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ShowTip(const QString& text);
  QString lastTip_;
};

// The chart as an image of the view's size, or of `size` when given.
QImage RenderChart(QChartView& view, QSize size = {});
// Writes the chart to `path`: SVG for a name ending ".svg", else PNG.
bool SaveChartFile(QChartView& view, const QString& path);

QColor Rgb(uint32_t rgb);
// Amounts in charts and their tips: two decimals.
QString ChartAmount(Money m);
// An x axis over positions 1 to 12 labelled at the given positions.
QCategoryAxis* MonthAxis(const std::vector<std::pair<int, QString>>& labels);

}  // namespace lark::reports
