// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which model the bench times, and the simulator part that stands for it.
#include <string>

#include "devices/device_table.h"

namespace halvren::bench {

// The largest model: most FLASH words plus EEPROM bytes, the first of equals.
int LargestModel(const DeviceTable& devices);

// The number of the model of that name; 0 when there is none.
int FindModel(const DeviceTable& devices, const std::string& name);

// The simulator knows each part by its own name: PIC16(L)F1938 stands for PIC16F1938.
std::string SimPartName(std::string name);

}  // namespace halvren::bench
