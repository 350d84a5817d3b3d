// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File dialog filters as the core writes them, "Description|pattern|Description|pattern",
// turned into Qt's form "Description (pattern);;Description (pattern)".
#include <QString>
#include <string>

namespace halvren {

QString QtFileFilter(const std::string& filter);

}  // namespace halvren
