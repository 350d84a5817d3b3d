// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Intel HEX reader: loads a HEX file into the memory buffer with the word address
// map of the buffer's model (FLASH from 0; on the PIC1xF1 parts user IDs at 8000h-8003h,
// configuration words from 8007h, EEPROM at F000h; on the classic parts 2000h-2003h,
// 2007h and 2100h; a byte address in the file is twice the word address). Words at
// the device ID and the calibration words are accepted and left alone. Stops at the first faulty record with
// a message naming the line; warns about data outside the chip's memories.
#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/memory_buffer.h"
#include "platform/ui_host.h"

namespace halvren {

// Files larger than this are refused before they are read: the largest image of the
// layout (32K FLASH words, 4K EEPROM bytes) takes about 200 KB of HEX text.
constexpr std::int64_t kMaxHexFileBytes = 8 * 1024 * 1024;

// Reads the file at path (the full path) into buffer. Sets wordsLoaded to 0 first and
// stores every accepted word; it does not erase the buffer, the caller does. Returns true
// when the file was accepted (an out-of-range warning may have been shown), false after a
// fault or a file that cannot be read; both are reported through ui.ShowMessage with
// kind 16, and the buffer may then hold part of the file.
// outOfRange, when given, receives the number of addresses the warning named (0 for none).
bool readHexFile(const std::string& path, MemoryBuffer& buffer, UiHost& ui, std::int64_t* outOfRange = nullptr);

// The same on text already in memory (the file's whole contents).
bool readHexText(std::string_view text, MemoryBuffer& buffer, UiHost& ui, std::int64_t* outOfRange = nullptr);

}  // namespace halvren
