#include "bench_app.h"

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace halvren::bench {

// Opens the programmer port for the window's serial port settings.
class BenchApp::PortControl : public ProgrammerPortControl {
 public:
  explicit PortControl(ProgrammerPort& port) : port_(port) {}
  bool openPort(const std::string& devicePath, std::int32_t baud) override {
    return port_.open(QString::fromStdString(devicePath), baud);
  }
  void closePort() override { port_.close(); }

 private:
  ProgrammerPort& port_;
};

BenchApp::BenchApp(SettingsStore& settings, DeviceTable devices, std::string programFolder)
    : portControl_(std::make_unique<PortControl>(port_)) {
  application_ = std::make_unique<Application>(settings, std::move(devices), std::move(programFolder), *portControl_);
  AppState& s = application_->state;
  MainWindow& form = application_->form;
  engine_ = std::make_unique<Engine>(s.buffer, s.model, s.port, form, countingLink_, countingClock_);
  port_.attach(*engine_);
  connect(&form, &MainWindow::programAllRequested, this, [this] { engine_->StartProgramAll(); });
  connect(&form, &MainWindow::readAllRequested, this, [this] { engine_->StartReadAll(); });
  connect(&form, &MainWindow::eraseAllRequested, this, [this] { engine_->StartEraseAll(); });
  connect(&form, &MainWindow::blankCheckRequested, this, [this] { engine_->StartBlankCheck(); });
  connect(&form, &MainWindow::verifyRequested, this, [this] { engine_->StartVerify(); });
  status_ = form.findChild<QLabel*>(QStringLiteral("label_status"));
  for (QWidget* w : form.findChildren<QWidget*>()) w->installEventFilter(this);
}

BenchApp::~BenchApp() = default;

void BenchApp::load() {
  application_->start();
  engine_->ResetToIdle();
}

bool BenchApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) {
    ++windowPaints_;
    if (watched == status_) ++statusPaints_;
  }
  return QObject::eventFilter(watched, event);
}

RunResult BenchApp::run(const char* buttonName, const std::string& okPrefix, Transcript* transcript) {
  RunResult result;
  auto* button = application_->form.findChild<QPushButton*>(QString::fromLatin1(buttonName));
  if (!button || !status_) return result;
  countingLink_.restart(transcript);
  countingClock_.restart(transcript);
  statusPaints_ = windowPaints_ = 0;
  QEventLoop loop;
  QTimer watch;
  watch.setInterval(100);
  connect(&watch, &QTimer::timeout, &loop, [&] {
    if (!engine_->running()) loop.quit();
  });
  watch.start();
  button->click();
  if (engine_->running()) loop.exec();
  result.wire = count_;
  result.statusRepaints = statusPaints_;
  result.windowRepaints = windowPaints_;
  result.status = status_->text().toStdString();
  // The completion routine leaves the elapsed seconds in startTime.
  result.seconds = engine_->state().startTime;
  result.ok = result.status.starts_with(okPrefix);
  countingLink_.restart(nullptr);
  countingClock_.restart(nullptr);
  return result;
}

}  // namespace halvren::bench
