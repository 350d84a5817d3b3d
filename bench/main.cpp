// SPDX-License-Identifier: GPL-3.0-or-later
// halvren-bench: how much the application adds to the time the wire itself takes.
#include <QApplication>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/port_settings.h"
#include "bench_app.h"
#include "bench_environment.h"
#include "bench_figures.h"
#include "bench_image.h"
#include "bench_options.h"
#include "bench_session.h"
#include "devices/model_restore.h"
#include "measure_rounds.h"
#include "model_choice.h"
#include "platform/qt/settings_store_qt.h"
#include "report_print.h"
#include "startup_probe.h"
#include "classic_row.h"
#include "verify_extent_row.h"

using namespace halvren;
using namespace halvren::bench;

namespace {

// The model to time, remembered as the window's; Program All and Verify are timed as
// separate runs.
void PrepareSettings(QtSettingsStore& settings, int modelNumber) {
  // Runs the bench end to end. main picks a sub-mode or parses the options, then isolates the run
  // in a private folder and removes it afterwards. RunBench times start-up, the HEX loads, the
  // rounds, the optional sweep, the paired slices and the latency row, in that order. Once the
  // simulator is in use, each timed step runs only while the earlier ones succeeded, and the
  // report is printed whatever they gave.
  settings.EnsureSettingsKey();
  settings.WriteTextSetting(kModelSetting, std::to_string(modelNumber));
  settings.WriteNumberSetting(kVerifyAfterProgrammingSetting, 0);
}

long long FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  // Opened at its end, the read position is the file's size in bytes; tellg gives -1 when the file
  // cannot be opened.
  return static_cast<long long>(file.tellg());
}

bool LoadedAsWritten(BenchApp& app, const MemoryBuffer& image) {
  const MemoryBuffer& buffer = app.application().state.buffer;
  // Only the last of the timed loads is compared, against the image the file was written from.
  if (buffer.flash == image.flash && buffer.eeprom == image.eeprom) return true;
  std::cerr << "halvren-bench: the HEX file did not load as written\n";
  return false;
}

// The bench in the private folder `root`, step by step; its exit code.
int RunBench(int& argc, char** argv, const BenchOptions& o, const std::string& root) {
  const std::string appDir = HALVREN_APP_DIR;
  QApplication qapp(argc, argv);
  DeviceTable devices;
  if (LoadDeviceFile(appDir, devices).status != DeviceFileStatus::Loaded) {
    std::cerr << "halvren-bench: cannot load " << appDir << kDeviceFileName << "\n";
    return 1;
  }
  // With no name asked for, the largest model is timed; a name not in the table gives 0 and exit
  // code 2.
  const int modelNumber = o.model.empty() ? LargestModel(devices) : FindModel(devices, o.model);
  if (modelNumber == 0) {
    std::cerr << "halvren-bench: no model named " << o.model << "\n";
    return 2;
  }
  BenchFigures figures;
  figures.modelName = devices.model(modelNumber).name;
  const std::string simPart = SimPartName(figures.modelName);
  QtSettingsStore settings;
  PrepareSettings(settings, modelNumber);

  // Start-up, in fresh processes, before this one grows.
  std::cerr << "timing start-up...\n";
  // An absolute argv[0] is used as it stands; otherwise /proc/self/exe, which Linux links to the
  // running executable.
  figures.startups = TimeStartups(argv[0][0] == '/' ? argv[0] : "/proc/self/exe", o.startupRuns);

  MemoryBuffer image;
  const std::string hexPath = root + "/full.hex";
  // Writing the file also fills image, the copy the loaded buffer is checked against.
  if (const FileWriteResult written = WriteFullImageFile(devices, modelNumber, hexPath, image); !written.ok) {
    std::cerr << "halvren-bench: could not write " << hexPath << ": " << written.reason << "\n";
    return 1;
  }
  figures.flashWords = image.flashSize;
  figures.eepromBytes = image.eepromSize;
  figures.hexBytes = FileBytes(hexPath);

  BenchApp app(settings, std::move(devices), appDir);
  BenchSession session(settings, app, simPart);
  if (!session.useSimulator(o.baud, false)) return 1;
  app.load();

  figures.loads = TimeHexLoads(app, root + "/", o.loadRuns);
  bool ok = LoadedAsWritten(app, image);
  ok = ok && MeasureRounds(session, o, figures.modelName, hexPath, figures);
  // Taken after the rounds, before the sweep and the slices.
  figures.peakMiB = PeakResidentMiB();
  if (!o.sweepPlot.empty()) ok = ok && MeasureSweep(session, app, o, figures.sweep);
  // Stopped here because the paired slices and the latency row each start their own simulator.
  session.stopSimulator();
  if (o.pairs > 0 && ok) {
    // The slice never asks for more words than the model's FLASH holds.
    figures.paired = MeasurePairedSlices(app, settings, kBenchComNumber, simPart, o.baud,
                                         std::min(o.pairWords, image.flashSize), o.pairs);
    ok = figures.paired.ok;
  }
  if (o.latencyRow && ok) {
    // The latency row projects the full run at 1 ms and 16 ms of held-back answers.
    figures.latency = MeasureLatencyRow(app, settings, kBenchComNumber, simPart, o.baud, o.latencyWords, {1, 16});
    ok = figures.latency.ok;
  }

  PrintReport(std::cout, figures, o);
  if (!figures.sweep.empty()) {
    const std::string title = figures.modelName + ": Program All of " + std::to_string(o.sweepWords) + " FLASH words";
    if (!WriteSweepPlot(o.sweepPlot, figures.sweep, title)) {
      std::cerr << "halvren-bench: cannot write " << o.sweepPlot << "\n";
      ok = false;
    }
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // These two modes take the whole command line themselves, so they are tried before the bench's
  // own options are parsed.
  if (argc > 1 && std::string(argv[1]) == "--verify-extent-row") return RunVerifyExtentRow(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "--classic-row") return RunClassicRow(argc, argv);
  const ParsedBenchOptions parsed = ParseBenchOptions(argc, argv);
  if (!parsed.ok) {
    std::cerr << "halvren-bench: " << parsed.error << "\n\n" << BenchUsage();
    return 2;
  }
  if (parsed.options.help) {
    std::cout << BenchUsage();
    return 0;
  }
  if (parsed.options.startupChild) return RunStartupChild(argc, argv, HALVREN_APP_DIR);

  const std::string root = IsolateEnvironment();
  if (root.empty()) {
    std::cerr << "halvren-bench: cannot create a private folder in /tmp\n";
    return 1;
  }
  const int exitCode = RunBench(argc, argv, parsed.options, root);
  // The private folder is removed whatever the bench's exit code.
  RemoveTree(root);
  return exitCode;
}
