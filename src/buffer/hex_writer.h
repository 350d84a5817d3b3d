// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Intel HEX writer: the whole buffer as a HEX file the reader accepts, at the byte
// addresses of the buffer's memory map (twice its word addresses). FLASH records from byte
// address 0 up to the last non-erased word, the user IDs (10000h on the PIC1xF1 parts,
// 4000h on the classic ones) when any of them is set, the configuration words (1000Eh,
// 400Eh), the EEPROM records (1E000h, 4200h) up to the last non-erased byte, the
// end-of-file record; 16-byte records, words low byte first, CR LF line ends.
#include <string>

#include "buffer/file_contents.h"
#include "buffer/memory_buffer.h"

namespace halvren {

// The file's text. Only meaningful when hexLayoutHolds(buffer).
std::string hexFileText(const MemoryBuffer& buffer);

// False when data lies where 16-bit record addresses cannot reach: a non-erased FLASH
// word above 7FFFh or a non-erased EEPROM byte beyond word FFFFh. No PIC16 model has such memory.
bool hexLayoutHolds(const MemoryBuffer& buffer);

// Writes the buffer to the file at path (see ReplaceFileContents: an existing file is
// replaced only by a complete new one). The reason names the failure.
FileWriteResult writeHexFile(const std::string& path, const MemoryBuffer& buffer);

}  // namespace halvren
