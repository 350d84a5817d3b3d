// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_app.h"

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "thread_usage.h"

namespace halvren::bench {

// Wraps the whole application for timed button runs. link() and clock() put counting wrappers that
// share count_ and times_ between the engine and its port and clock, and the event filter counts
// paint events of the status label. run() clicks a button, serves a local loop until the engine
// stops, and gathers the counters, thread usage, status text and outcome. It dereferences both
// wrappers, so the engine must have asked for its link and clock first.
BenchApp::BenchApp(SettingsStore& settings, DeviceTable devices, std::string programFolder)
    : application_(std::make_unique<Application>(settings, std::move(devices), std::move(programFolder), this)) {
  MainWindow& form = application_->form;
  status_ = form.findChild<QLabel*>(QStringLiteral("label_status"));
  status_->installEventFilter(this);
}

ByteLink& BenchApp::link(ByteLink& port) { return countingLink_.emplace(port, count_, times_); }

Clock& BenchApp::clock(Clock& clock) { return countingClock_.emplace(clock, count_, times_); }

BenchApp::~BenchApp() = default;

void BenchApp::load() { application_->start(); }

bool BenchApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == status_) ++statusPaints_;
  return QObject::eventFilter(watched, event);
}

ButtonRun BenchApp::run(const char* buttonName, Transcript* transcript) {
  ButtonRun result;
  auto* button = application_->form.findChild<QPushButton*>(QString::fromLatin1(buttonName));
  // A button name with no match returns the default result, whose ok is false, and no counter is
  // touched.
  if (!button || !status_) return result;
  countingLink_->restart(transcript);
  countingClock_->restart(transcript);
  times_.restart();
  statusPaints_ = 0;
  QEventLoop loop;
  QTimer watch;
  watch.setInterval(100);
  // The engine is checked every 100 ms, so the loop ends up to one tick after the engine stops.
  // seconds comes from the engine itself, but the CPU and context-switch figures include that
  // tick.
  connect(&watch, &QTimer::timeout, &loop, [&] {
    if (!engine().running()) loop.quit();
  });
  watch.start();
  const ThreadUsage before = ThreadUsageNow();
  button->click();
  // A click that ends the run at once, or a refused start, skips the loop entirely.
  if (engine().running()) loop.exec();
  const ThreadUsage after = ThreadUsageNow();
  result.cpuSeconds = after.cpuSeconds - before.cpuSeconds;
  result.contextSwitches = after.contextSwitches - before.contextSwitches;
  result.wire = count_;
  result.statusRepaints = statusPaints_;
  result.exchange = times_.figures();
  result.status = status_->text().toStdString();
  result.seconds = engine().state().elapsedSeconds;
  // A completed run of the button's own operation: a refused start leaves no run at all.
  result.ok = engine().outcome() == halvren::RunOutcome::Completed;
  // Dropping the transcript here stops later traffic from being appended to the caller's
  // transcript, which may not outlive this call.
  countingLink_->restart(nullptr);
  countingClock_->restart(nullptr);
  return result;
}

}  // namespace halvren::bench
