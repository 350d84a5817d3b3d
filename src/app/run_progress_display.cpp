// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run_progress_display.h"

#include <QApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <cmath>

#include "engine/run_progress.h"
#include "platform/app_identity.h"

namespace halvren {
namespace {

// The bar and the title change at most this often; a run reports every exchange.
constexpr qint64 kShowIntervalMs = 100;
// A run this long is worth a call for attention when it ends out of sight.
constexpr double kAttentionSeconds = 10.0;
constexpr int kSteps = 1000;

}  // namespace

RunProgressDisplay::RunProgressDisplay(QMainWindow* window) : QObject(window), window_(window) {
  bar_ = new QProgressBar(window);
  bar_->setObjectName(QStringLiteral("progressbar"));
  bar_->setRange(0, kSteps);
  bar_->setTextVisible(true);
  bar_->setMinimumWidth(window->fontMetrics().horizontalAdvance(QStringLiteral("100 % - 00:00:00 left")) + 24);
  QStatusBar* status = window->statusBar();
  status->setObjectName(QStringLiteral("statusbar"));
  status->addPermanentWidget(bar_, 1);
  // As tall with the bar as without it, so that the grids keep their size when a run starts.
  status->setFixedHeight(status->sizeHint().height());
  bar_->hide();
}

QString RunProgressDisplay::idleTitle() const {
  const QString title = QString::fromLatin1(kAppTitle);
  return fileName_.isEmpty() ? title : fileName_ + QStringLiteral(" - ") + title;
}

void RunProgressDisplay::setFileName(const QString& name) {
  fileName_ = name;
  if (!bar_->isVisible()) window_->setWindowTitle(idleTitle());
}

void RunProgressDisplay::show(const RunProgressReport& report) {
  // The first and last reports of a run always show; those between, once in a while.
  const bool first = report.running && !bar_->isVisible();
  if (report.running && !first && lastShown_.isValid() && lastShown_.elapsed() < kShowIntervalMs) return;
  lastShown_.start();
  apply(report);
}

void RunProgressDisplay::apply(const RunProgressReport& report) {
  const int percent = static_cast<int>(std::floor(report.fraction * 100.0));
  const QString operation = QString::fromStdString(report.operation);
  if (report.running) {
    bar_->setValue(static_cast<int>(report.fraction * kSteps));
    const QString left = QString::fromStdString(TimeLeftText(report.secondsLeft));
    bar_->setFormat(left.isEmpty() ? QStringLiteral("%1 %").arg(percent)
                                   : QStringLiteral("%1 % - %2 left").arg(percent).arg(left));
    bar_->show();
    window_->setWindowTitle(QStringLiteral("%1 % %2 - %3").arg(percent).arg(operation, idleTitle()));
    return;
  }
  if (report.completed) {
    bar_->setValue(kSteps);
    bar_->setFormat(QStringLiteral("100 %"));
  }
  bar_->hide();
  lastShown_.invalidate();
  window_->setWindowTitle(idleTitle());
  if (report.elapsedSeconds > kAttentionSeconds && !window_->isActiveWindow()) QApplication::alert(window_);
}

}  // namespace halvren
