/*
 * Adds a save, copy and hover-tip layer over QChartView, plus free helpers for rendering, file
 * naming and axes. A right click builds a menu whose save action asks `chooseFile` for a path,
 * settles the ending with ChartFileName and writes the file with SaveChartFile. SaveChartFile
 * writes SVG through QSvgGenerator, or a PNG from RenderChart. Both paths go through PaintChart,
 * which briefly resizes the chart to the output size and renders its scene. Hover signals of
 * series are routed to ShowTip, which keeps the text in `lastTip_` and shows or hides the tooltip.
 */
#include "reports/ui/analysis/chart_view.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QCategoryAxis>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QMenu>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QValueAxis>
#include <QToolTip>
#include <QXYSeries>
#include <algorithm>
#include <cmath>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/klv_reg_utils.h"
#include "common/qt/locale_format.h"
#include "common/qt/run_context.h"
#include "reports/src/analysis/chart_axis.h"

namespace lark::reports {

namespace {

QString TipAt(const std::map<int, QString>& tips, const QPointF& p) {
  const auto it = tips.find(static_cast<int>(std::lround(p.x())));
  return it == tips.end() ? QString() : it->second;
}

}  // namespace

TChartView::TChartView(QWidget* parent, const char* name) : QChartView(parent) {
  setObjectName(name);
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(320, 220);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  registryKey = kRegistryKey;
  // The default chooser reads the remembered folder from the registry; a read that yields "ERROR"
  // counts as no folder, so ChartStartFolder falls back to Pictures, Documents or home.
  chooseFile = [this] {
    QString last = KLVRegUtils::RegReadString("HKCU", registryKey, "LastChartDir");
    if (last == "ERROR") last.clear();
    QFileDialog dialog(this, "Save Chart", ChartStartFolder(last), kChartFilters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // ".png" matches the first entry of kChartFilters, which the dialog starts with.
    dialog.selectFile(ProposedName() + ".png");
    // The proposed name follows the type chosen.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, this](const QString& filter) {
      // The lambda captures `dialog` by reference; this is sound because the dialog is also the
      // connection's context, so the connection ends with it. A proposed name without an ending
      // gets the newly chosen filter's ending.
      dialog.selectFile(ChartFileName(ProposedName(), filter));
    });
    // Cancelling, or accepting with no file, yields an empty string, which SaveChartClick treats
    // as nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    // A typed name without an ending gets the selected filter's ending: "Report" with the SVG
    // filter becomes "Report.svg".
    return ChartFileName(dialog.selectedFiles().first(), dialog.selectedNameFilter());
  };
}

// setChart hands the previous chart back without deleting it, so it is deleted here, after the
// view has stopped pointing at it. Passing the chart already shown keeps it alive.
void TChartView::SetChart(QChart* chart) {
  QChart* old = this->chart();
  setChart(chart);
  // QChartView keeps a chart of its own until the first one is set.
  if (old && old != chart) delete old;
}

// The actions are named so they can be found by object name; each click is routed through
// ConnectHandler.
QMenu* TChartView::MakeContextMenu() {
  auto* menu = new QMenu(this);
  QAction* save = menu->addAction("Save Chart...");
  save->setObjectName("SaveChart");
  QAction* copy = menu->addAction("Copy Chart");
  copy->setObjectName("CopyChart");
  ConnectHandler(save, &QAction::triggered, this, &TChartView::SaveChartClick);
  ConnectHandler(copy, &QAction::triggered, this, &TChartView::CopyChartClick);
  return menu;
}

// exec blocks until the menu closes, and any chosen action's handler has run by then, so the menu
// can be deleted at once rather than piling up under the view.
void TChartView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu();
  menu->exec(event->globalPos());
  delete menu;
}

// The path goes through ChartFileName again because a replaced `chooseFile` may return a bare
// name; with no filter it gets ".png". The folder is written back only after a successful save, so
// a failed location is not remembered.
void TChartView::SaveChartClick() {
  QString path = chooseFile ? chooseFile() : QString();
  if (path.isEmpty()) return;
  path = ChartFileName(path, QString());
  if (!SaveChartFile(*this, path)) {
    ErrorBox("Unable to save the chart to " + path);
    return;
  }
  KLVRegUtils::RegWriteString("HKCU", registryKey, "LastChartDir", true, QFileInfo(path).absolutePath());
}

// Renders at the view's current size, or at 640×400 when the view is smaller than 10 pixels either
// way.
void TChartView::CopyChartClick() { QGuiApplication::clipboard()->setImage(RenderChart(*this)); }

// `lastTip_` is updated even when the text is empty, so LastTip() turns empty once the pointer
// leaves.
void TChartView::ShowTip(const QString& text) {
  lastTip_ = text;
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(QCursor::pos(), text, this);
}

// The map is copied into the handler, so the caller's map need not outlive the series.
void TChartView::SetPointTips(QXYSeries* series, std::map<int, QString> tips) {
  ConnectHandler(series, &QXYSeries::hovered, this,
                 [this, tips](const QPointF& p, bool on) { ShowTip(on ? TipAt(tips, p) : QString()); });
}

// For an area the hovered point can lie anywhere inside it; rounding x picks the nearest
// position's tip.
void TChartView::SetPointTips(QAreaSeries* series, std::map<int, QString> tips) {
  ConnectHandler(series, &QAreaSeries::hovered, this,
                 [this, tips](const QPointF& p, bool on) { ShowTip(on ? TipAt(tips, p) : QString()); });
}

// The hovered slice's label becomes the tip, and the slice is pulled out while hovered and put
// back on leave. A null slice only clears the tip.
void TChartView::SetSliceTips(QPieSeries* series) {
  ConnectHandler(series, &QPieSeries::hovered, this, [this](QPieSlice* slice, bool on) {
    ShowTip(on && slice ? slice->label() : QString());
    if (slice) slice->setExploded(on);
  });
}

namespace {

// Paints the chart from its own scene at `size`, so that a chart of a window
// not shown yet (or of another size) comes out whole; the chart's layout
// settles first, and the chart goes back to the size the view gives it.
void PaintChart(QChartView& view, QPainter& painter, QSize size) {
  QChart* chart = view.chart();
  if (!chart) return;
  const QSizeF old = chart->size();
  chart->resize(size);
  // Flushes pending layout requests so that axes, legend and title are placed for the new size
  // before the layout is activated and the scene rendered.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  chart->layout()->activate();
  // The source rectangle starts at the chart's position in its scene, so only the chart's area is
  // copied, scaled 1:1 into the target.
  chart->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(chart->pos(), QSizeF(size)));
  // A visible view gets its own size back; a hidden one gets the chart's earlier size.
  chart->resize(view.isVisible() ? QSizeF(view.size()) : old);
}

// An invalid or empty request falls back to the view's size. Anything under 10 pixels either way,
// such as a hidden view at 0×0 or a 5×300 view, becomes 640×400.
QSize OutputSize(QChartView& view, QSize size) {
  if (!size.isValid() || size.isEmpty()) size = view.size();
  if (size.width() < 10 || size.height() < 10) size = QSize(640, 400);
  return size;
}

}  // namespace

QImage RenderChart(QChartView& view, QSize size) {
  size = OutputSize(view, size);
  QImage image(size, QImage::Format_ARGB32);
  // A new QImage holds no defined pixels, so it is filled white before painting.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintChart(view, painter, size);
  return image;
}

bool SaveChartFile(QChartView& view, const QString& path) {
  if (path.endsWith(".svg", Qt::CaseInsensitive)) {
    // The scene itself paints into the generator: lines, areas and text
    // stay vectors, no picture of them is embedded.
    QSvgGenerator svg;
    svg.setFileName(path);
    // Same size rule as RenderChart with no size given; the view box equals the size, so one SVG
    // unit is one pixel.
    const QSize size = OutputSize(view, {});
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(view.chart() ? view.chart()->title() : QString());
    QPainter painter;
    // A generator that cannot open its output fails here, and nothing is painted.
    if (!painter.begin(&svg)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    PaintChart(view, painter, size);
    // The generator does not report a file it could not write.
    return painter.end() && QFileInfo(path).size() > 0;
  }
  // Only a ".svg" ending gives SVG; any other name, "chart.jpg" included, receives PNG data.
  // save() returns false when the file cannot be written.
  return RenderChart(view).save(path, "PNG");
}

// Endings are checked case-insensitively. "Chart.PNG" is kept; "Chart" with filter "SVG drawing
// (*.svg)" gives "Chart.svg"; "Chart.jpg" with no filter gives "Chart.jpg.png".
QString ChartFileName(const QString& chosen, const QString& selectedFilter) {
  if (chosen.endsWith(".svg", Qt::CaseInsensitive) || chosen.endsWith(".png", Qt::CaseInsensitive)) return chosen;
  return chosen + (selectedFilter.contains("*.svg", Qt::CaseInsensitive) ? ".svg" : ".png");
}

// Falls back from `last` to the writable Pictures location, then Documents, taking each only when
// it is non-empty and exists; the home folder is the final answer.
QString ChartStartFolder(const QString& last) {
  if (!last.isEmpty() && QDir(last).exists()) return last;
  for (auto where : {QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation}) {
    const QString folder = QStandardPaths::writableLocation(where);
    if (!folder.isEmpty() && QDir(folder).exists()) return folder;
  }
  return QDir::homePath();
}

// Reads the value as 0xRRGGBB and ignores the top byte: 0x336699 gives red 51, green 102, blue
// 153.
QColor Rgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QString ChartAmount(Money m) { return MoneyToDisplayText(m); }

// The range runs half a step past each end, so positions 1 to `count` sit inside the plot. The
// stride is count/12 rounded up: a count of 24 gives stride 2, labelling 24, 22, …, 2 (twelve
// labels); 30 gives stride 3 (ten labels). Twelve or fewer positions keep every label.
QCategoryAxis* MonthAxis(const std::vector<std::pair<int, QString>>& labels, int count) {
  auto* axis = new QCategoryAxis();
  axis->setRange(0.5, count + 0.5);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const int stride = std::max(1, (count + 11) / 12);
  for (const auto& [pos, label] : labels)
    if ((count - pos) % stride == 0) axis->append(label, pos);  // today's month always labelled
  return axis;
}

void ApplyNiceAxis(QValueAxis* axis, double low, double high) {
  const AxisTicks t = NiceAxis(low, high);
  axis->setRange(t.low, t.high);
  axis->setTickCount(t.count);
  // A step of 1 or more shows whole numbers; a step such as 0.5 shows two decimals.
  axis->setLabelFormat(t.step >= 1 ? "%.0f" : "%.2f");
}

}  // namespace lark::reports
