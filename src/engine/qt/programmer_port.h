// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programmer's serial port: a QSerialPort that the engine writes its requests to and
// whose answers it feeds to the engine, one step per byte. Also times the engine's wait
// for each answer, and closes itself on the first port error.
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <chrono>

#include "engine/engine.h"
#include "engine/qt/low_latency.h"
#include "platform/byte_link.h"

namespace halvren {

class ProgrammerPort : public QObject, public ByteLink, public EngineListener {
  Q_OBJECT

 public:
  explicit ProgrammerPort(QObject* parent = nullptr);

  // Sends received bytes, reply timeouts and port failures to this engine, and becomes
  // its listener. Call once, before the first run; the two live equally long.
  void attach(Engine& engine);

  // Opens the device (a path such as /dev/ttyUSB0 or a pseudo-terminal) at the given
  // baud rate, 8 data bits, no parity, 1 stop bit, no flow control. Closes a port that
  // is open first, and asks the driver for low latency (a refusal is of no consequence).
  // The receive notification starts off. False when it cannot be opened.
  bool open(const QString& devicePath, qint32 baud);
  // The last open() failed because the user may not open the device.
  bool openDenied() const { return openDenied_; }
  // Replaces RequestLowLatency for the ports this one opens from now on.
  void setLowLatencyRequest(LowLatencyRequest request) { lowLatency_ = std::move(request); }
  // Closes the port; a closed port ignores writes and delivers nothing.
  void close();
  // Open and not failed.
  bool isOpen() const;

  // ByteLink: the byte is pushed to the device at once, without waiting for the event loop.
  void writeByte(std::uint8_t value) override;
  void setReceiveNotification(bool on) override;
  void discardPending() override;

  // EngineListener: the engine times out when no answer follows kReplyTimeoutMs after
  // the last awaitingAnswer(); runEnded() disarms it.
  void awaitingAnswer() override;
  void runEnded() override;

 private:
  // Opening: inside open(), whose result stands for the errors raised meanwhile; they are
  // no link failure. Failed: an open port raised an error; the event loop closes it.
  enum class State { Closed, Opening, Open, Failed };

  using Clock = std::chrono::steady_clock;

  void onReadyRead();
  void onError(QSerialPort::SerialPortError error);
  void deliver();
  void onReplyTimer();
  void stopReplyTimer();

  QSerialPort port_;
  QTimer replyTimer_;
  Clock::time_point replyDeadline_;
  bool awaiting_ = false;
  Engine* engine_ = nullptr;
  State state_ = State::Closed;
  bool notificationOn_ = false;
  bool delivering_ = false;
  bool deliveryQueued_ = false;
  bool openDenied_ = false;
  LowLatencyRequest lowLatency_ = RequestLowLatency;
};

}  // namespace halvren
