// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-configgen DEVICE_FILE HEADER_FOLDER OUTPUT: writes the configuration field
// data file for every model of the device file from gputils' processor headers.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "header_options.h"

// Exits with 2 on a wrong argument count and with 1 when reading, generating or writing fails.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: halvren-configgen DEVICE_FILE HEADER_FOLDER OUTPUT\n"
                 "  e.g. halvren-configgen data/halvrendevices.txt /usr/share/gputils/header/ data/halvrenconfig.txt\n";
    return 2;
  }
  std::ifstream deviceFile(argv[1], std::ios::binary);
  if (!deviceFile) {
    std::cerr << "cannot read " << argv[1] << '\n';
    return 1;
  }
  const std::string deviceText((std::istreambuf_iterator<char>(deviceFile)), std::istreambuf_iterator<char>());
  std::string folder = argv[2];
  // GenerateConfigFields appends file names directly to the folder, so a missing trailing '/' is
  // added. An empty folder stays empty, and the names then resolve relative to the working
  // directory.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  halvren::ConfigFieldTable table;
  std::string error;
  if (!halvren::configgen::GenerateConfigFields(halvren::ParseDeviceText(deviceText), folder, table, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out << halvren::configgen::GeneratedFileText(table);
  // An output file that could not be opened leaves the stream failed, so this check reports that
  // case too.
  if (!out.flush()) {
    std::cerr << "cannot write " << argv[3] << '\n';
    return 1;
  }
  return 0;
}
