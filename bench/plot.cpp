// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>

namespace halvren::bench {
namespace {

// Draws the sweep as a PNG of two panels sharing a logarithmic baud axis. The upper panel shows
// the times of the window, the client and the floor over whole decades. The lower panel shows
// their ratios to the floor in steps of 0.05. Panel carries each panel's place and its mappings to
// pixels, which DrawSeries follows for every line.
constexpr int kWidth = 640, kHeight = 600;
constexpr int kLeft = 70, kRight = 20;
const QColor kFloorColour(0x99, 0x99, 0x99), kAppColour(0xC0, 0x39, 0x2B), kClientColour(0x29, 0x80, 0xB9);

struct Panel {
  double top = 0, height = 0;
  std::function<double(double)> x;  // baud to pixels
  std::function<double(double)> y;  // value to pixels
};

void DrawSeries(QPainter& p, const Panel& panel, const std::vector<SweepPoint>& points,
                const std::function<double(const SweepPoint&)>& value, const QColor& colour, bool dots) {
  QPainterPath line;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF at(panel.x(points[i].baud), panel.y(value(points[i])));
    // Each series is one path through the points in the order given, not sorted by rate.
    if (i == 0) line.moveTo(at); else line.lineTo(at);
  }
  p.setPen(QPen(colour, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(line);
  // The floor series is drawn as a bare line; the measured ones get a dot at every point.
  if (!dots) return;
  p.setBrush(colour);
  for (const SweepPoint& s : points) p.drawEllipse(QPointF(panel.x(s.baud), panel.y(value(s))), 3.5, 3.5);
}

void DrawLegend(QPainter& p, double left, double top, const std::vector<std::pair<QColor, QString>>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entries stand 18 pixels apart, each a short line in its colour followed by its label.
    const double at = top + 18.0 * static_cast<double>(i);
    p.setPen(QPen(entries[i].first, 2));
    p.drawLine(QPointF(left, at), QPointF(left + 24, at));
    p.setPen(Qt::black);
    p.drawText(QPointF(left + 30, at + 4), entries[i].second);
  }
}

}  // namespace

bool WriteSweepPlot(const std::string& path, const std::vector<SweepPoint>& points, const std::string& title) {
  if (points.empty()) return false;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);

  double lowBaud = points.front().baud, highBaud = lowBaud;
  // The ratio panel reaches at least 1.05 even when every ratio is lower.
  double lowTime = points.front().floorSeconds, highTime = lowTime, highRatio = 1.05;
  for (const SweepPoint& s : points) {
    lowBaud = std::min(lowBaud, s.baud);
    highBaud = std::max(highBaud, s.baud);
    lowTime = std::min({lowTime, s.floorSeconds, s.measuredSeconds, s.replaySeconds});
    highTime = std::max({highTime, s.floorSeconds, s.measuredSeconds, s.replaySeconds});
    highRatio = std::max({highRatio, s.measuredSeconds / s.floorSeconds, s.replaySeconds / s.floorSeconds});
  }
  const double plotW = kWidth - kLeft - kRight;
  const auto x = [&](double baud) {
    // Rates map by logarithm from lowBaud at the left edge to highBaud at the right. With a single
    // rate, the divisor is kept above zero and every point sits at the left edge.
    return kLeft + plotW * (std::log(baud / lowBaud) / std::log(std::max(highBaud / lowBaud, 1.0001)));
  };

  // Times: whole decades around them, so the axis reads in 0.1 / 1 / 10 / 100 seconds.
  const double firstDecade = std::floor(std::log10(lowTime));
  // For example, times from 0.35 s to 42 s give decades -1 to 2, an axis from 0.1 s to 100 s.
  const double lastDecade = std::ceil(std::log10(highTime));
  Panel times{40, 290, x, nullptr};
  times.y = [&](double seconds) {
    // The span is kept at one decade or more, which avoids dividing by zero when every time is the
    // same power of ten.
    return times.top + times.height * (1.0 - (std::log10(seconds) - firstDecade) / std::max(lastDecade - firstDecade, 1.0));
  };
  // Ratios to the floor: from 1 to a little above the highest, in steps of 0.05.
  const double ratioTop = std::ceil(highRatio * 20 + 0.5) / 20;
  Panel ratios{370, 170, x, nullptr};
  ratios.y = [&](double ratio) { return ratios.top + ratios.height * (1.0 - (ratio - 1.0) / (ratioTop - 1.0)); };

  p.setPen(QColor(0xDD, 0xDD, 0xDD));
  for (double d = firstDecade; d <= lastDecade; d += 1)
    p.drawLine(QPointF(kLeft, times.y(std::pow(10, d))), QPointF(kLeft + plotW, times.y(std::pow(10, d))));
  const int ratioSteps = static_cast<int>(std::lround((ratioTop - 1.0) * 20));
  // Grid lines and labels thin out as the steps grow: 4 steps give one at every step, and 13 steps
  // one at every second step.
  const int labelEvery = std::max(1, ratioSteps / 6);
  for (int k = 0; k <= ratioSteps; k += labelEvery)
    p.drawLine(QPointF(kLeft, ratios.y(1.0 + k * 0.05)), QPointF(kLeft + plotW, ratios.y(1.0 + k * 0.05)));

  p.setPen(Qt::black);
  p.drawText(QRectF(0, 8, kWidth, 20), Qt::AlignHCenter, QString::fromStdString(title));
  for (const Panel* panel : {&times, &ratios}) p.drawRect(QRectF(kLeft, panel->top, plotW, panel->height));
  for (double d = firstDecade; d <= lastDecade; d += 1) {
    const double v = std::pow(10, d);
    p.drawText(QRectF(0, times.y(v) - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v) + " s");
  }
  for (int k = 0; k <= ratioSteps; k += labelEvery) {
    const double v = 1.0 + k * 0.05;
    p.drawText(QRectF(0, ratios.y(v) - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 2));
  }
  const double axisTop = ratios.top + ratios.height;
  for (const SweepPoint& s : points) {
    p.drawLine(QPointF(x(s.baud), axisTop), QPointF(x(s.baud), axisTop + 4));
    p.drawText(QRectF(x(s.baud) - 30, axisTop + 6, 60, 16), Qt::AlignHCenter, QString::number(s.baud));
  }
  p.drawText(QRectF(0, kHeight - 22, kWidth, 18), Qt::AlignHCenter, QStringLiteral("baud rate"));
  p.drawText(QRectF(kLeft + 8, ratios.top + 4, plotW, 16), Qt::AlignLeft, QStringLiteral("time / wire floor"));

  // The 1.02 target, dashed.
  p.setPen(QPen(kFloorColour, 1, Qt::DashLine));
  // The 1.02 line always lies inside the ratio panel, whose bottom is 1 and whose top is at least
  // 1.10.
  p.drawLine(QPointF(kLeft, ratios.y(1.02)), QPointF(kLeft + plotW, ratios.y(1.02)));

  const auto floorOf = [](const SweepPoint& s) { return s.floorSeconds; };
  const auto appOf = [](const SweepPoint& s) { return s.measuredSeconds; };
  const auto clientOf = [](const SweepPoint& s) { return s.replaySeconds; };
  // The floor goes first and the application last, so where lines cross, the application's is on
  // top.
  DrawSeries(p, times, points, floorOf, kFloorColour, false);
  DrawSeries(p, times, points, clientOf, kClientColour, true);
  DrawSeries(p, times, points, appOf, kAppColour, true);
  DrawSeries(p, ratios, points, [](const SweepPoint& s) { return s.replaySeconds / s.floorSeconds; }, kClientColour, true);
  DrawSeries(p, ratios, points, [](const SweepPoint& s) { return s.measuredSeconds / s.floorSeconds; }, kAppColour, true);

  // Legend in the upper right corner, where the fast rates leave room.
  DrawLegend(p, kLeft + plotW - 230, times.top + 14,
             {{kAppColour, QStringLiteral("the application")},
              {kClientColour, QStringLiteral("minimal client, same bytes")},
              {kFloorColour, QStringLiteral("wire floor")}});
  p.end();
  // False when the file cannot be written; the caller reports it.
  return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace halvren::bench
