// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of halvren-cli, the command-line front end of the Tarvane Halvren programmer.
#include <unistd.h>

#include <QCoreApplication>
#include <iostream>

#include "cli/cli_run.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return halvren::cli::RunCommandLine(arguments, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
