// The chart control of the analysis windows: it follows its window's size,
// saves its chart as a PNG image or a vector SVG drawing and copies it to the clipboard from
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
class QValueAxis;

namespace lark::reports {

class TChartView : public QChartView {
  Q_OBJECT
 public:
  TChartView(QWidget* parent, const char* name);

  // Replaces the chart shown (the old one is deleted).
  void SetChart(QChart* chart);
  // Asks for the file to save to; empty when cancelled. Replaceable in tests.
  // The dialog starts in the folder last saved to, else the user's Pictures
  // or Documents folder, and proposes ProposedName() with the type chosen.
  std::function<QString()> chooseFile;
  // The file name offered for saving, without the type ("Balance History
  // Overview 2026-06-15"); the view's name until a window sets one.
  void SetProposedName(const QString& name) { proposedName_ = name; }
  QString ProposedName() const { return proposedName_.isEmpty() ? objectName() : proposedName_; }
  // Where "LastChartDir" is kept (under HKCU).
  QString registryKey;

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
  QString proposedName_;
};

// The chart as an image of the view's size, or of `size` when given.
QImage RenderChart(QChartView& view, QSize size = {});
// Writes the chart to `path`: an SVG drawing of vector paths and text for a
// name ending ".svg", else a PNG image.
bool SaveChartFile(QChartView& view, const QString& path);
// The file to write for the name the user gave and the type chosen in the
// dialog: a name ending ".png" or ".svg" is kept; otherwise the chosen
// type's ending is added (".png" when the type is not SVG).
QString ChartFileName(const QString& chosen, const QString& selectedFilter);
// The folder the save dialog starts in: `last` when it still exists, else
// the user's Pictures folder, else Documents.
QString ChartStartFolder(const QString& last);
inline constexpr char kChartFilters[] = "PNG image (*.png);;SVG drawing (*.svg)";

QColor Rgb(uint32_t rgb);
// Amounts in charts and their tips: two decimals, thousands grouped.
QString ChartAmount(Money m);
// An x axis over positions 1 to `count` labelled at the given positions;
// over more than twelve positions only about twelve labels are kept, evenly.
QCategoryAxis* MonthAxis(const std::vector<std::pair<int, QString>>& labels, int count = 12);
// Round limits and ticks (NiceAxis) for a value axis over [low, high].
void ApplyNiceAxis(QValueAxis* axis, double low, double high);

}  // namespace lark::reports
