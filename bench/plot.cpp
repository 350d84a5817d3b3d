#include "plot.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>

namespace halvren::bench {

bool WriteSweepPlot(const std::string& path, const std::vector<SweepPoint>& points, const std::string& title) {
  if (points.empty()) return false;
  constexpr int kWidth = 640, kHeight = 400;
  constexpr int kLeft = 70, kRight = 20, kTop = 40, kBottom = 50;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);

  double lowBaud = points.front().baud, highBaud = points.front().baud;
  double lowTime = points.front().floorSeconds, highTime = lowTime;
  for (const SweepPoint& s : points) {
    lowBaud = std::min(lowBaud, s.baud);
    highBaud = std::max(highBaud, s.baud);
    lowTime = std::min({lowTime, s.floorSeconds, s.measuredSeconds});
    highTime = std::max({highTime, s.floorSeconds, s.measuredSeconds});
  }
  // Whole decades around the times, so the axis reads in 0.1 / 1 / 10 / 100 seconds.
  const double firstDecade = std::floor(std::log10(lowTime));
  const double lastDecade = std::ceil(std::log10(highTime));
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const auto x = [&](double baud) {
    return kLeft + plotW * (std::log(baud / lowBaud) / std::log(std::max(highBaud / lowBaud, 1.0001)));
  };
  const auto y = [&](double seconds) {
    return kTop + plotH * (1.0 - (std::log10(seconds) - firstDecade) / std::max(lastDecade - firstDecade, 1.0));
  };

  p.setPen(QColor(0xDD, 0xDD, 0xDD));
  for (double d = firstDecade; d <= lastDecade; d += 1) p.drawLine(QPointF(kLeft, y(std::pow(10, d))), QPointF(kLeft + plotW, y(std::pow(10, d))));
  p.setPen(Qt::black);
  p.drawRect(QRectF(kLeft, kTop, plotW, plotH));
  for (double d = firstDecade; d <= lastDecade; d += 1) {
    const double v = std::pow(10, d);
    p.drawText(QRectF(0, y(v) - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v) + " s");
  }
  for (const SweepPoint& s : points) {
    p.drawLine(QPointF(x(s.baud), kTop + plotH), QPointF(x(s.baud), kTop + plotH + 4));
    p.drawText(QRectF(x(s.baud) - 30, kTop + plotH + 6, 60, 16), Qt::AlignHCenter, QString::number(s.baud));
  }
  p.drawText(QRectF(0, kHeight - 22, kWidth, 18), Qt::AlignHCenter, QStringLiteral("baud rate"));
  p.drawText(QRectF(0, 8, kWidth, 20), Qt::AlignHCenter, QString::fromStdString(title));

  const auto series = [&](double SweepPoint::*field, const QColor& colour, bool dots) {
    QPainterPath line;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const QPointF at(x(points[i].baud), y(points[i].*field));
      if (i == 0) line.moveTo(at); else line.lineTo(at);
    }
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    if (!dots) return;
    p.setBrush(colour);
    for (const SweepPoint& s : points) p.drawEllipse(QPointF(x(s.baud), y(s.*field)), 4, 4);
  };
  series(&SweepPoint::floorSeconds, QColor(0x99, 0x99, 0x99), false);
  series(&SweepPoint::measuredSeconds, QColor(0xC0, 0x39, 0x2B), true);

  // Legend in the upper right corner, where the fast rates leave room.
  const double lx = kLeft + plotW - 200, ly = kTop + 12;
  p.setPen(QPen(QColor(0xC0, 0x39, 0x2B), 2));
  p.drawLine(QPointF(lx, ly), QPointF(lx + 24, ly));
  p.setPen(QPen(QColor(0x99, 0x99, 0x99), 2));
  p.drawLine(QPointF(lx, ly + 18), QPointF(lx + 24, ly + 18));
  p.setPen(Qt::black);
  p.drawText(QPointF(lx + 30, ly + 4), QStringLiteral("measured"));
  p.drawText(QPointF(lx + 30, ly + 22), QStringLiteral("wire floor"));
  p.end();
  return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace halvren::bench
