// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's identity, wherever it shows or is stored: window captions, the settings
// store and the single-instance lock file all take their names from here.

namespace halvren {

// Caption of the main window and of every message and input box.
inline constexpr char kAppTitle[] = "Tarvane Halvren";
// Name of the per-user settings store (the INI file's base name; the registry key under
// Software on Windows).
inline constexpr char kSettingsStoreName[] = "Tarvane Halvren";
// File name of the lock that keeps a second copy from starting.
inline constexpr char kLockFileName[] = "Tarvane Halvren.lock";

}  // namespace halvren
