// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wheel_hook.h"

#include <QEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace halvren {

WheelHook::WheelHook(SettingsStore& store, QObject* parent) : QObject(parent), store_(store) {}

WheelHook::~WheelHook() { RemoveWheelHook(); }

void WheelHook::InstallWheelHook(QWidget* window, WheelTarget* target) {
  // The setting is read before any earlier hook is removed, so with it at 0 an existing
  // installation stays in force.
  if (store_.ReadNumberSetting(kMouseWheelSetting, 1) == 0) return;
  if (installed_) RemoveWheelHook();
  // By now the earlier hook is gone, so a null window or target leaves no hook at all.
  if (window == nullptr || target == nullptr) return;
  installed_ = true;
  target_ = target;
  // The native window sees every wheel turn over the window once, before Qt hands it
  // to the control under the pointer.
  targetHandle_ = window->window()->windowHandle();
  // window() climbs to the top-level widget; when that has no native window yet, the handle is
  // null and no wheel turn reaches the filter, although installed_ is true.
  if (targetHandle_) targetHandle_->installEventFilter(this);
}

void WheelHook::RemoveWheelHook() {
  if (!installed_) return;
  installed_ = false;
  target_ = nullptr;
  // targetHandle_ is a QPointer and reads null once the native window is destroyed, in which case
  // there is no filter to remove.
  if (targetHandle_) targetHandle_->removeEventFilter(this);
  targetHandle_ = nullptr;
}

void WheelHook::followActivation(QWidget* window, WheelTarget* target) {
  // Only the activation filter on the previously followed window is dropped; a hook installed for
  // that window stays until RemoveWheelHook or another InstallWheelHook.
  if (followed_) followed_->removeEventFilter(this);
  followed_ = window;
  followedTarget_ = target;
  if (window == nullptr) return;
  window->installEventFilter(this);
  // The WindowActivate of a window that is already active has passed, so the hook is installed
  // here instead.
  if (window->isActiveWindow()) InstallWheelHook(window, target);
}

bool WheelHook::eventFilter(QObject* watched, QEvent* event) {
  if (watched == followed_ && followed_) {
    if (event->type() == QEvent::WindowActivate) {
      InstallWheelHook(followed_, followedTarget_);
    } else if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide) {
      RemoveWheelHook();
    }
  } else if (installed_ && watched == targetHandle_ && event->type() == QEvent::Wheel) {
    // The cast relies on the event type checked in the condition above.
    const auto* wheel = static_cast<const QWheelEvent*>(event);
    // A purely sideways turn has no wheel delta to report.
    if (wheel->angleDelta().y() != 0) target_->MouseWheel(std::clamp(wheel->angleDelta().y(), -32768, 32767));
  }
  // QObject::eventFilter returns false, so the wheel turn and every other watched event go on to
  // their normal receivers.
  return QObject::eventFilter(watched, event);
}

}  // namespace halvren
