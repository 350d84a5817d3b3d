// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's mouse wheel hook. While the main window is the active window,
// every wheel turn over it is first handed to the window's MouseWheel, then takes its
// normal course through Qt. While any other window (such as one of the program's
// modal dialogs) is active, nothing is handed on.
#include <QObject>
#include <QPointer>

#include "platform/settings_store.h"

class QWidget;
class QWindow;

namespace halvren {

inline constexpr char kMouseWheelSetting[] = "Mouse Wheel Enabled";

// What the hook calls: the main window.
class WheelTarget {
 public:
  virtual ~WheelTarget() = default;
  // rotation: wheel delta, +120 a notch away from the user, -120 towards, within
  // 16 bits signed.
  virtual void MouseWheel(int rotation) = 0;
};

class WheelHook : public QObject {
  Q_OBJECT

 public:
  explicit WheelHook(SettingsStore& store, QObject* parent = nullptr);
  ~WheelHook() override;

  // Reads "Mouse Wheel Enabled" (a missing value is stored as 1); 0 installs nothing.
  // Otherwise routes the wheel turns of `window` to `target`, replacing an earlier
  // installation.
  void InstallWheelHook(QWidget* window, WheelTarget* target);
  void RemoveWheelHook();
  bool installed() const { return installed_; }

  // Installs the hook whenever `window` becomes the active window and removes it
  // whenever it stops being it; installs at once when it is active already.
  void followActivation(QWidget* window, WheelTarget* target);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SettingsStore& store_;
  bool installed_ = false;
  WheelTarget* target_ = nullptr;
  QPointer<QWindow> targetHandle_;  // the main window's native window
  QPointer<QWidget> followed_;      // the window whose activation drives the hook
  WheelTarget* followedTarget_ = nullptr;
};

}  // namespace halvren
