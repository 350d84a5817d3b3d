// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/qt/programmer_port.h"

#include <QByteArray>

#include "engine/qt/port_info_qt.h"

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <cerrno>
#endif

namespace halvren {

ProgrammerPort::ProgrammerPort(QObject* parent) : QObject(parent) {
  replyTimer_.setSingleShot(true);
  replyTimer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5% early
  connect(&replyTimer_, &QTimer::timeout, this, &ProgrammerPort::onReplyTimer);
  connect(&port_, &QSerialPort::readyRead, this, &ProgrammerPort::onReadyRead);
  connect(&port_, &QSerialPort::errorOccurred, this, &ProgrammerPort::onError);
}

void ProgrammerPort::attach(Engine& engine) {
  engine_ = &engine;
  engine.setListener(this);
}

bool ProgrammerPort::open(const QString& devicePath, qint32 baud) {
  close();
  port_.setPortName(devicePath);
  state_ = State::Opening;
  const bool opened = port_.open(QIODevice::ReadWrite);
  openDenied_ = !opened && OpenRefusedForPermission(devicePath, port_.error());
  const bool configured = opened && port_.setBaudRate(baud) && port_.setDataBits(QSerialPort::Data8) &&
                          port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                          port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!configured) {
    state_ = State::Closed;
    if (opened) port_.close();
    return false;
  }
  lowLatency_(static_cast<int>(port_.handle()));
  state_ = State::Open;
  port_.clearError();
  return true;
}

void ProgrammerPort::close() {
  stopReplyTimer();
  notificationOn_ = false;
  state_ = State::Closed;
  if (port_.isOpen()) port_.close();
}

bool ProgrammerPort::isOpen() const { return state_ == State::Open && port_.isOpen(); }

void ProgrammerPort::writeByte(std::uint8_t value) {
  if (!isOpen()) return;
  const char c = static_cast<char>(value);
#ifdef Q_OS_UNIX
  // Straight to the device while QSerialPort holds nothing unsent: its own write path
  // arms and disarms a write notifier for every byte, and with the GLib event loop each
  // of those wakes the loop once more, several system calls per byte between an answer
  // and the next request.
  if (port_.bytesToWrite() == 0) {
    ssize_t written;
    do {
      written = ::write(static_cast<int>(port_.handle()), &c, 1);
    } while (written < 0 && errno == EINTR);
    if (written == 1) return;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      onError(QSerialPort::WriteError);
      return;
    }
    // The device's output buffer is full: QSerialPort keeps the byte and sends it in order.
  }
#endif
  port_.write(&c, 1);
  // QSerialPort holds writes until its notifier runs; flush hands them to the device
  // now, without blocking.
  port_.flush();
}

void ProgrammerPort::setReceiveNotification(bool on) {
  notificationOn_ = on;
  // readyRead does not fire again for bytes that already wait in the port, so they are
  // fetched from the event loop, never from inside the step that switched this on.
  if (on && !delivering_ && !deliveryQueued_ && isOpen() && port_.bytesAvailable() > 0) {
    deliveryQueued_ = true;
    QMetaObject::invokeMethod(this, &ProgrammerPort::deliver, Qt::QueuedConnection);
  }
}

void ProgrammerPort::discardPending() {
  if (!isOpen()) return;
  port_.readAll();
  port_.clear(QSerialPort::Input);
}

// A run awaits an answer after every step. Re-arming a timer that often costs more than
// the step itself, so the timer runs once per deadline and, when it fires early because
// the deadline moved on, sleeps again for the rest.
void ProgrammerPort::awaitingAnswer() {
  awaiting_ = true;
  replyDeadline_ = Clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
  if (!replyTimer_.isActive()) replyTimer_.start(std::chrono::milliseconds(kReplyTimeoutMs));
}

void ProgrammerPort::runEnded() { stopReplyTimer(); }

void ProgrammerPort::stopReplyTimer() {
  awaiting_ = false;
  replyTimer_.stop();
}

void ProgrammerPort::onReplyTimer() {
  if (!awaiting_) return;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(replyDeadline_ - Clock::now());
  if (left.count() > 0) {
    replyTimer_.start(left);
    return;
  }
  awaiting_ = false;
  if (engine_) engine_->OnReplyTimeout();
}

void ProgrammerPort::onReadyRead() {
  if (notificationOn_) deliver();
}

void ProgrammerPort::deliver() {
  deliveryQueued_ = false;
  if (delivering_ || !engine_) return;
  delivering_ = true;
  // Only QSerialPort reads the descriptor: its notifier and this loop never race for the
  // same bytes. Bytes that arrive while the steps run are picked up by the next pass, in
  // order; once it holds none, the next answer comes through the event loop.
  while (notificationOn_ && isOpen() && port_.bytesAvailable() > 0) {
    const QByteArray bytes = port_.readAll();
    awaiting_ = false;
    engine_->OnReceive(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())));
  }
  delivering_ = false;
}

void ProgrammerPort::onError(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
  if (!isOpen()) return;
  // A vanished device can raise the same error without end; the first one closes the
  // port. The close waits for the event loop, since this may run inside QSerialPort's
  // own read handling; by then the port may have been closed or opened anew.
  state_ = State::Failed;
  notificationOn_ = false;
  stopReplyTimer();
  QMetaObject::invokeMethod(
      this, [this] {
        if (state_ == State::Failed && port_.isOpen()) port_.close();
      },
      Qt::QueuedConnection);
  if (engine_) engine_->OnLinkFailure();
}

}  // namespace halvren
