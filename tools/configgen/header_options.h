// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the configuration word fields out of gputils' processor headers
// (/usr/share/gputils/header/p16f1827.inc and the like): their "CONFIG1 Options",
// "CONFIG2 Options" and, on the parts with a third word, "CONFIG3 Options" sections give
// each setting as an AND-mask with Microchip's one-line description. The classic parts
// with one configuration word (p16f628a.inc) have a "CONFIG Options" section, and give
// many settings under older names as well, which are left out. The generator and its
// test share this code.
#include <string>
#include <string_view>

#include "devices/config_fields.h"
#include "devices/device_table.h"

namespace halvren::configgen {

// The header of one part of a device-file model: "PIC16(L)F1827" gives "p16f1827.inc"
// for the F part and "p16lf1827.inc" for the LF part.
std::string HeaderFileName(std::string_view modelName, ChipPart part);

// Fills `words` from the options sections of a header's text. A section's settings come
// in groups separated by blank lines, one group per field: the field's name is what the
// settings' names share up to an underscore (_FOSC_LP, _FOSC_XT: FOSC), its mask every
// bit one of them clears. Where the settings share no name, the older names are left out
// and the name most of them start with is the field's (_FOSC_LP, _LP_OSC, _FOSC_XT:
// FOSC). False, with the reason in `error`, when a group still has no common name, a
// line cannot be read, or CONFIG1 (or CONFIG) has no options.
// `sections`, when given, receives how many options sections the header has (a section
// may be empty: p16lf722.inc has no CONFIG2 options).
bool ParseHeaderOptions(std::string_view header, ConfigWordFields& words, std::string& error,
                        int* sections = nullptr);

// The fields of both parts of every model of `devices`, from the headers in
// `headerFolder` (ending with the separator). A model whose parts have no header there
// (gputils does not know every family) gets no entry. False when only one part has a
// header, or a header has options for more or fewer configuration words than the model
// declares.
bool GenerateConfigFields(const DeviceTable& devices, const std::string& headerFolder, ConfigFieldTable& table,
                          std::string& error);

// The data file's whole text: a comment saying where it comes from, then the table.
std::string GeneratedFileText(const ConfigFieldTable& table);

}  // namespace halvren::configgen
