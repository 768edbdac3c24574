#include "reports/ui/analysis/chart_view.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QCategoryAxis>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QMenu>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QSvgGenerator>
#include <QToolTip>
#include <QXYSeries>
#include <cmath>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/locale_format.h"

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
  chooseFile = [this] {
    return QFileDialog::getSaveFileName(this, "Save Chart", QString(), "PNG image (*.png);;SVG drawing (*.svg)");
  };
}

void TChartView::SetChart(QChart* chart) {
  QChart* old = this->chart();
  setChart(chart);
  // QChartView keeps a chart of its own until the first one is set.
  if (old && old != chart) delete old;
}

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

void TChartView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu();
  menu->exec(event->globalPos());
  delete menu;
}

void TChartView::SaveChartClick() {
  QString path = chooseFile ? chooseFile() : QString();
  if (path.isEmpty()) return;
  if (!path.endsWith(".svg", Qt::CaseInsensitive) && !path.endsWith(".png", Qt::CaseInsensitive)) path += ".png";
  if (!SaveChartFile(*this, path)) ErrorBox("Unable to save the chart to " + path);
}

void TChartView::CopyChartClick() { QGuiApplication::clipboard()->setImage(RenderChart(*this)); }

void TChartView::ShowTip(const QString& text) {
  lastTip_ = text;
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(QCursor::pos(), text, this);
}

void TChartView::SetPointTips(QXYSeries* series, std::map<int, QString> tips) {
  connect(series, &QXYSeries::hovered, this,
          [this, tips](const QPointF& p, bool on) { ShowTip(on ? TipAt(tips, p) : QString()); });
}

void TChartView::SetPointTips(QAreaSeries* series, std::map<int, QString> tips) {
  connect(series, &QAreaSeries::hovered, this,
          [this, tips](const QPointF& p, bool on) { ShowTip(on ? TipAt(tips, p) : QString()); });
}

void TChartView::SetSliceTips(QPieSeries* series) {
  connect(series, &QPieSeries::hovered, this, [this](QPieSlice* slice, bool on) {
    ShowTip(on && slice ? slice->label() : QString());
    if (slice) slice->setExploded(on);
  });
}

QImage RenderChart(QChartView& view, QSize size) {
  if (!size.isValid() || size.isEmpty()) size = view.size();
  if (size.width() < 10 || size.height() < 10) size = QSize(640, 400);
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QChart* chart = view.chart();
  if (!chart) return image;
  // Drawn from the chart's own scene at the size asked for, so that a chart
  // of a window not shown yet (or of another size) comes out whole; the
  // chart's layout settles before it is painted.
  const QSizeF old = chart->size();
  chart->resize(size);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  chart->layout()->activate();
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(chart->pos(), QSizeF(size)));
  }
  if (view.isVisible() || old.isValid()) chart->resize(view.isVisible() ? QSizeF(view.viewport()->size()) : old);
  return image;
}

bool SaveChartFile(QChartView& view, const QString& path) {
  if (path.endsWith(".svg", Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setFileName(path);
    const QSize size = view.size().isEmpty() ? QSize(640, 400) : view.size();
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(view.chart() ? view.chart()->title() : QString());
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    painter.drawImage(QPoint(0, 0), RenderChart(view, size));
    // The generator does not report a file it could not write.
    return painter.end() && QFileInfo(path).size() > 0;
  }
  return RenderChart(view).save(path, "PNG");
}

QColor Rgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QString ChartAmount(Money m) { return MoneyToFixed2Text(m); }

QCategoryAxis* MonthAxis(const std::vector<std::pair<int, QString>>& labels) {
  auto* axis = new QCategoryAxis();
  axis->setRange(0.5, 12.5);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (const auto& [pos, label] : labels) axis->append(label, pos);
  return axis;
}

}  // namespace lark::reports
