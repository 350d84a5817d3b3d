// halvren-bench: how much the application adds to the time the wire itself takes.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/port_settings.h"
#include "platform/qt/settings_store_qt.h"
#include "bench_app.h"
#include "bench_image.h"
#include "bench_options.h"
#include "exchange_replay.h"
#include "latency_row.h"
#include "paired_slices.h"
#include "buffer/hex_commands.h"
#include "buffer/hex_writer.h"
#include "devices/model_restore.h"
#include "platform/port_map.h"
#include "plot.h"
#include "report_text.h"
#include "sim_launcher.h"
#include "startup_probe.h"
#include "verify_extent_row.h"

extern char** environ;

using namespace halvren;
using namespace halvren::bench;

namespace {

constexpr int kComNumber = 16;

// Peak resident set of this process in MiB (VmHWM).
double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

// A private configuration and runtime folder, so the bench neither reads nor changes
// the user's settings and never meets a running copy of the program.
std::string IsolateEnvironment() {
  char pattern[] = "/tmp/halvren-bench-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return {};
  const std::string root = dir;
  mkdir((root + "/config").c_str(), 0700);
  mkdir((root + "/run").c_str(), 0700);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return root;
}

// Runs halvren-cli with these arguments, its output thrown away; the wall time from its
// start to its exit, or a negative number when it did not succeed.
double TimeCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> args{HALVREN_CLI_PATH};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void RemoveTree(const std::string& root) {
  if (root.rfind("/tmp/halvren-bench-", 0) != 0) return;
  std::error_code error;
  std::filesystem::remove_all(root, error);
  if (error) std::cerr << "halvren-bench: could not remove " << root << ": " << error.message() << "\n";
}

// The largest model: most FLASH words plus EEPROM bytes, the first of equals.
int LargestModel(const DeviceTable& devices) {
  int best = 1;
  std::int64_t bestSize = -1;
  for (int k = 1; k <= devices.count(); ++k) {
    ActiveModel model;
    MemoryBuffer buffer;
    model.index = k;
    if (!ActivateModel(devices, model, buffer)) continue;
    const std::int64_t size = std::int64_t{buffer.flashSize} + std::max(buffer.eepromSize, 0);
    if (size > bestSize) {
      bestSize = size;
      best = k;
    }
  }
  return best;
}

int FindModel(const DeviceTable& devices, const std::string& name) {
  for (int k = 1; k <= devices.count(); ++k)
    if (devices.model(k).name == name) return k;
  return 0;
}

// The simulator knows each part by its own name: PIC16(L)F1938 stands for PIC16F1938.
std::string SimPartName(std::string name) {
  const std::size_t at = name.find("(L)");
  if (at != std::string::npos) name.erase(at, 3);
  return name;
}

class Bench {
 public:
  Bench(QtSettingsStore& settings, BenchApp& app, std::string part) : settings_(settings), app_(app), part_(std::move(part)) {}

  // Starts a simulator (emulating the wire at baud, or not at all for 0) in place of the
  // one before and points the window's serial port at it; reopens the port when the
  // window is loaded.
  bool useSimulator(long baud, bool reopen) {
    std::vector<std::string> arguments{"--part", part_};
    if (baud > 0) arguments.insert(arguments.end(), {"--baud", std::to_string(baud)});
    if (!sim_.start(HALVREN_SIM_PATH, arguments)) {
      std::cerr << "halvren-bench: " << sim_.error() << "\n";
      return false;
    }
    settings_.WriteTextSetting(PortMappingSettingName(kComNumber), sim_.devicePath());
    settings_.WriteNumberSetting(kPortNumberSetting, kComNumber);
    settings_.WriteTextSetting(kBaudRateSetting, std::to_string(baud > 0 ? baud : 56000));
    if (reopen) app_.application().portSettings.OpenProgrammerPort();
    return true;
  }

  void stopSimulator() { sim_.stop(); }

  // halvren-cli programs and verifies the image against a fresh simulator emulating the
  // wire at baud: its time from launch to exit, or a negative number (with a message).
  double commandLine(long baud, const std::string& modelName, const std::string& hexPath) {
    if (!useSimulator(baud, false)) return -1;
    const double seconds = TimeCommandLine(
        {"--quiet", "--model", modelName, "--port", sim_.devicePath(), "--baud", std::to_string(baud), "program", hexPath});
    if (seconds < 0) std::cerr << "halvren-bench: halvren-cli program did not succeed\n";
    return seconds;
  }

  // The transcripts replayed by the minimal client against a fresh simulator emulating
  // the wire at baud (not at all for 0): their times and thread usage summed, the
  // exchange times of the first, not ok (with a message) when one of them failed.
  ReplayResult replay(long baud, const std::vector<const Transcript*>& transcripts) {
    ReplayResult total;
    if (!useSimulator(baud, false)) return total;
    for (const Transcript* transcript : transcripts) {
      const ReplayResult replayed = ReplayTranscript(sim_.devicePath(), *transcript);
      if (!replayed.ok) {
        std::cerr << "halvren-bench: replay: " << replayed.error << "\n";
        return total;
      }
      if (transcript == transcripts.front()) total.exchange = replayed.exchange;
      total.seconds += replayed.seconds;
      total.cpuSeconds += replayed.cpuSeconds;
      total.contextSwitches += replayed.contextSwitches;
    }
    total.ok = true;
    return total;
  }

  // Program All, then Verify; false (with a message) when either did not succeed. Their
  // transcripts go to the two given, when given.
  bool programAndVerify(ButtonRun& program, ButtonRun& verify, Transcript* programSent = nullptr,
                        Transcript* verifySent = nullptr) {
    program = app_.run("Command1", programSent);
    if (!program.ok) {
      std::cerr << "halvren-bench: Program All ended with: " << program.status << "\n";
      return false;
    }
    verify = app_.run("Command5", verifySent);
    if (!verify.ok) {
      std::cerr << "halvren-bench: Verify ended with: " << verify.status << "\n";
      return false;
    }
    return true;
  }

 private:
  QtSettingsStore& settings_;
  BenchApp& app_;
  std::string part_;
  sim::SimLauncher sim_;
};

struct Round {
  double floorSeconds = 0;  // at the emulated rate
  double seconds = 0;
  std::int64_t steps = 0;
  double waitSeconds = 0;
  std::int64_t bytesSent = 0, bytesReceived = 0;
  int statusRepaints = 0;
  double cpuSeconds = 0;  // the application's thread
  long contextSwitches = 0;
  double replaySeconds = 0;  // the same exchanges by the minimal client
  double replayCpuSeconds = 0;  // the minimal client's thread
  long replayContextSwitches = 0;
  ExchangeTimeFigures exchange, replayExchange;  // Program All's
  double cliSeconds = 0;     // halvren-cli program, launch to exit (HEX file included)

  void add(const ButtonRun& r, double baud) {
    if (steps == 0) exchange = r.exchange;
    floorSeconds += r.wire.wireFloorSeconds(baud);
    seconds += r.seconds;
    steps += r.wire.steps();
    waitSeconds += r.wire.scriptWaitSeconds;
    bytesSent += r.wire.bytesSent;
    bytesReceived += r.wire.answersExpected;
    statusRepaints += r.statusRepaints;
    cpuSeconds += r.cpuSeconds;
    contextSwitches += r.contextSwitches;
  }
  // Steps per second of the application and the line; the script's own waits are the
  // chip's time, the same at every rate, and are left out.
  double stepsPerSecond() const { return stepsPerSecond(seconds); }
  double replayStepsPerSecond() const { return stepsPerSecond(replaySeconds); }
  double stepsPerSecond(double runSeconds) const {
    return static_cast<double>(steps) / std::max(runSeconds - waitSeconds, 1e-9);
  }
  void addReplay(const ReplayResult& r) {
    replaySeconds = r.seconds;
    replayCpuSeconds = r.cpuSeconds;
    replayContextSwitches = r.contextSwitches;
    replayExchange = r.exchange;
  }
  double perStep(double total) const { return total / static_cast<double>(std::max<std::int64_t>(steps, 1)); }
};

// What the window's and the minimal client's threads did in a set of rounds, side by
// side: processor time and context switches per step, and the exchange times.
struct ThreadFigures {
  std::vector<double> cpus, switches, clientCpus, clientSwitches;
  std::vector<ExchangeTimeFigures> exchanges, clientExchanges;

  void add(const Round& round) {
    cpus.push_back(round.perStep(round.cpuSeconds * 1e6));
    switches.push_back(round.perStep(static_cast<double>(round.contextSwitches)));
    clientCpus.push_back(round.perStep(round.replayCpuSeconds * 1e6));
    clientSwitches.push_back(round.perStep(static_cast<double>(round.replayContextSwitches)));
    exchanges.push_back(round.exchange);
    clientExchanges.push_back(round.replayExchange);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--verify-extent-row") return RunVerifyExtentRow(argc, argv);
  const ParsedBenchOptions parsed = ParseBenchOptions(argc, argv);
  if (!parsed.ok) {
    std::cerr << "halvren-bench: " << parsed.error << "\n\n" << BenchUsage();
    return 2;
  }
  const BenchOptions& o = parsed.options;
  if (o.help) {
    std::cout << BenchUsage();
    return 0;
  }
  const std::string appDir = HALVREN_APP_DIR;
  if (o.startupChild) return RunStartupChild(argc, argv, appDir);

  const std::string root = IsolateEnvironment();
  if (root.empty()) {
    std::cerr << "halvren-bench: cannot create a private folder in /tmp\n";
    return 1;
  }
  int exitCode = 0;
  {
    QApplication qapp(argc, argv);
    DeviceTable devices;
    if (LoadDeviceFile(appDir, devices).status != DeviceFileStatus::Loaded) {
      std::cerr << "halvren-bench: cannot load " << appDir << kDeviceFileName << "\n";
      RemoveTree(root);
      return 1;
    }
    const int modelNumber = o.model.empty() ? LargestModel(devices) : FindModel(devices, o.model);
    if (modelNumber == 0) {
      std::cerr << "halvren-bench: no model named " << o.model << "\n";
      RemoveTree(root);
      return 2;
    }
    const std::string modelName = devices.model(modelNumber).name;

    QtSettingsStore settings;
    settings.EnsureSettingsKey();
    settings.WriteTextSetting(kModelSetting, std::to_string(modelNumber));
    // Program All and Verify are timed as separate runs.
    settings.WriteNumberSetting(kVerifyAfterProgrammingSetting, 0);

    // 5. Start-up, in fresh processes, before this one grows.
    std::cerr << "timing start-up...\n";
    const std::vector<double> startups = TimeStartups(argv[0][0] == '/' ? argv[0] : "/proc/self/exe", o.startupRuns);

    // The full image as a HEX file, written by the program's own writer.
    MemoryBuffer image;
    ActiveModel imageModel;
    imageModel.index = modelNumber;
    ActivateModel(devices, imageModel, image);
    resetBuffer(image);
    FillImage(image, image.flashSize, image.eepromSize);
    const std::string hexPath = root + "/full.hex";
    if (const FileWriteResult written = writeHexFile(hexPath, image); !written.ok) {
      std::cerr << "halvren-bench: could not write " << hexPath << ": " << written.reason << "\n";
      RemoveTree(root);
      return 1;
    }
    std::ifstream hexFile(hexPath, std::ios::binary | std::ios::ate);
    const auto hexBytes = static_cast<long long>(hexFile.tellg());

    BenchApp app(settings, std::move(devices), appDir);
    Bench bench(settings, app, SimPartName(modelName));
    MemoryBuffer& buffer = app.application().state.buffer;
    if (!bench.useSimulator(o.baud, false)) {
      RemoveTree(root);
      return 1;
    }
    app.load();

    // 5b. Loading the full HEX file as File > Open HEX File does, after its dialog.
    std::vector<double> loads;
    for (int r = 0; r < std::max(o.loadRuns, 1); ++r) {
      const auto t0 = std::chrono::steady_clock::now();
      openHexFile("full.hex", root + "/", buffer, app.application().form);
      loads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (buffer.flash != image.flash || buffer.eeprom != image.eeprom) {
      std::cerr << "halvren-bench: the HEX file did not load as written\n";
      exitCode = 1;
    }

    std::vector<Round> emulated, unemulated;
    for (int r = 0; r < o.runs && exitCode == 0; ++r) {
      ButtonRun program, verify;
      std::cerr << "round " << r + 1 << ": " << o.baud << " baud emulated...\n";
      if (r > 0 && !bench.useSimulator(o.baud, true)) { exitCode = 1; break; }
      Transcript programSent, verifySent;
      if (!bench.programAndVerify(program, verify, &programSent, &verifySent)) { exitCode = 1; break; }
      Round e;
      e.add(program, static_cast<double>(o.baud));
      e.add(verify, static_cast<double>(o.baud));
      std::cerr << "  " << e.seconds << " s, floor " << e.floorSeconds << " s\n";

      std::cerr << "round " << r + 1 << ": the same exchanges by the minimal client...\n";
      const ReplayResult replayed = bench.replay(o.baud, {&programSent, &verifySent});
      if (!replayed.ok) { exitCode = 1; break; }
      e.addReplay(replayed);
      std::cerr << "  " << e.replaySeconds << " s\n";

      std::cerr << "round " << r + 1 << ": halvren-cli program...\n";
      e.cliSeconds = bench.commandLine(o.baud, modelName, hexPath);
      if (e.cliSeconds < 0) { exitCode = 1; break; }
      std::cerr << "  " << e.cliSeconds << " s\n";
      emulated.push_back(e);

      std::cerr << "round " << r + 1 << ": no wire emulation...\n";
      if (!bench.useSimulator(0, true)) { exitCode = 1; break; }
      if (!bench.programAndVerify(program, verify)) { exitCode = 1; break; }
      Round u;
      u.add(program, static_cast<double>(o.baud));
      u.add(verify, static_cast<double>(o.baud));
      std::cerr << "  " << u.seconds << " s\n";

      std::cerr << "round " << r + 1 << ": the minimal client without wire emulation...\n";
      const ReplayResult rawReplayed = bench.replay(0, {&programSent, &verifySent});
      if (!rawReplayed.ok) { exitCode = 1; break; }
      u.addReplay(rawReplayed);
      std::cerr << "  " << u.replaySeconds << " s\n";
      unemulated.push_back(u);
    }
    const double peakMiB = PeakResidentMiB();

    std::vector<SweepPoint> sweep;
    if (!o.sweepPlot.empty() && exitCode == 0) {
      for (const long baud : o.sweepBauds) {
        std::cerr << "sweep: " << baud << " baud...\n";
        if (!bench.useSimulator(baud, true)) { exitCode = 1; break; }
        resetBuffer(buffer);
        FillImage(buffer, o.sweepWords, 0);
        app.application().form.updatedisplay();
        Transcript sent;
        const ButtonRun program = app.run("Command1", &sent);
        if (!program.ok) {
          std::cerr << "halvren-bench: Program All ended with: " << program.status << "\n";
          exitCode = 1;
          break;
        }
        const ReplayResult replayed = bench.replay(baud, {&sent});
        if (!replayed.ok) { exitCode = 1; break; }
        sweep.push_back({static_cast<double>(baud), program.wire.wireFloorSeconds(static_cast<double>(baud)),
                         program.seconds, replayed.seconds});
      }
    }
    bench.stopSimulator();
    PairedSlices paired;
    if (o.pairs > 0 && exitCode == 0) {
      paired = MeasurePairedSlices(app, settings, kComNumber, SimPartName(modelName), o.baud,
                                   std::min(o.pairWords, image.flashSize), o.pairs);
      if (!paired.ok) exitCode = 1;
    }
    LatencyRow latency;
    if (o.latencyRow && exitCode == 0) {
      latency = MeasureLatencyRow(app, settings, kComNumber, SimPartName(modelName), o.baud, o.latencyWords, {1, 16});
      if (!latency.ok) exitCode = 1;
    }

    // The report.
    std::cout << "halvren-bench: " << modelName << ", " << image.flashSize << " FLASH words, " << image.eepromSize
              << " EEPROM bytes; Program All then Verify of a full image\n";
    if (!emulated.empty()) {
      const Round& first = emulated.front();
      std::vector<double> secs, ratios, rates, rawRates, headrooms, replays, replayRatios, shares, clis, cliRatios,
          cliShares, repaints, rawReplayRates, replayHeadrooms;
      ThreadFigures threads, rawThreads;
      for (std::size_t i = 0; i < emulated.size(); ++i) {
        const Round& round = emulated[i];
        secs.push_back(round.seconds);
        ratios.push_back(round.seconds / round.floorSeconds);
        rates.push_back(round.stepsPerSecond());
        replays.push_back(round.replaySeconds);
        replayRatios.push_back(round.replaySeconds / round.floorSeconds);
        shares.push_back(round.seconds / round.replaySeconds);
        clis.push_back(round.cliSeconds);
        cliRatios.push_back(round.cliSeconds / round.floorSeconds);
        cliShares.push_back(round.cliSeconds / round.replaySeconds);
        repaints.push_back(round.statusRepaints);
        threads.add(round);
      }
      for (std::size_t i = 0; i < unemulated.size(); ++i) {
        rawRates.push_back(unemulated[i].stepsPerSecond());
        rawThreads.add(unemulated[i]);
        rawReplayRates.push_back(unemulated[i].replayStepsPerSecond());
        if (i < rates.size()) {
          headrooms.push_back(unemulated[i].stepsPerSecond() / rates[i]);
          replayHeadrooms.push_back(unemulated[i].replayStepsPerSecond() / emulated[i].replayStepsPerSecond());
        }
      }
      std::cout << "  wire: " << first.bytesSent << " bytes sent, " << first.bytesReceived << " received, "
                << first.steps << " steps; script waits " << Format("%.3f", first.waitSeconds) << " s\n";
      std::cout << "1. wire floor at " << o.baud << " baud: " << Format("%.3f s", first.floorSeconds) << "\n";
      std::cout << "2. measured at " << o.baud << " baud (simulator emulating the wire): " << SpreadText(secs, "%.3f s")
                << "; ratio to the floor " << SpreadText(ratios, "%.4f") << "\n";
      std::cout << "   the same exchanges by a minimal client (blocking reads, no Qt) against the same simulator: "
                << SpreadText(replays, "%.3f s") << "; ratio to the floor " << SpreadText(replayRatios, "%.4f")
                << "\n   the application against the minimal client: " << SpreadText(shares, "%.4f") << "\n";
      std::cout << "   halvren-cli program (launch to exit, HEX file and start-up included): " << SpreadText(clis, "%.3f s")
                << "; ratio to the floor " << SpreadText(cliRatios, "%.4f") << "; against the minimal client "
                << SpreadText(cliShares, "%.4f") << "\n";
      std::cout << "   columns: application window " << Format("%.3f s", SpreadOf(secs).median) << ", halvren-cli "
                << Format("%.3f s", SpreadOf(clis).median) << ", minimal client "
                << Format("%.3f s", SpreadOf(replays).median) << "\n";
      std::cout << "3. no wire emulation: " << SpreadText(rawRates, "%.0f steps/s");
      if (!unemulated.empty())
        std::cout << " (" << Format("%.3f s", unemulated.front().seconds) << " for the first round)";
      std::cout << "; at " << o.baud << " baud " << SpreadText(rates, "%.0f steps/s") << "; headroom factor "
                << SpreadText(headrooms, "%.1f")
                << "\n     (steps per second leave out the script's waits, which are the chip's time)\n"
                << "   the minimal client without wire emulation: " << SpreadText(rawReplayRates, "%.0f steps/s")
                << "; its headroom factor " << SpreadText(replayHeadrooms, "%.1f")
                << " (what this machine's pseudo-terminals and simulator allow any program)\n";
      const auto threadLine = [](const char* whose, const std::vector<double>& cpu, const std::vector<double>& rawCpu,
                                 const std::vector<double>& sw, const std::vector<double>& rawSw) {
        return std::string("   ") + whose + " thread per step: processor time " + SpreadText(cpu, "%.1f us") +
               " emulated, " + SpreadText(rawCpu, "%.1f us") + " without emulation; context switches " +
               SpreadText(sw, "%.2f") + " emulated, " + SpreadText(rawSw, "%.2f") + " without emulation\n";
      };
      std::cout << threadLine("the application's", threads.cpus, rawThreads.cpus, threads.switches, rawThreads.switches)
                << threadLine("the minimal client's", threads.clientCpus, rawThreads.clientCpus, threads.clientSwitches,
                              rawThreads.clientSwitches);
      std::cout << "   Program All's exchanges at " << o.baud << " baud, "
                << ExchangeTimesText(threads.exchanges, threads.clientExchanges) << "\n   without emulation, "
                << ExchangeTimesText(rawThreads.exchanges, rawThreads.clientExchanges) << "\n";
      std::cout << "   status line repainted " << SpreadText(repaints, "%.0f times") << " in an emulated round\n";
    }
    std::cout << "4. peak resident memory: " << Format("%.1f MiB", peakMiB) << "\n";
    std::cout << "5. start-up to the window shown: "
              << SpreadText(SpreadOf(startups), static_cast<int>(startups.size()), "%.3f s")
              << "; loading the full HEX file (" << hexBytes << " bytes): "
              << SpreadText(SpreadOf(loads), static_cast<int>(loads.size()), "%.4f s") << "\n";
    if (latency.ok) PrintLatencyRow(std::cout, latency, o.baud, o.latencyWords);
    if (paired.ok) PrintPairedSlices(std::cout, paired, o.baud, std::min(o.pairWords, image.flashSize));
    if (!sweep.empty()) {
      std::cout << "sweep, Program All of the first " << o.sweepWords << " FLASH words:\n";
      for (const SweepPoint& s : sweep)
        std::cout << Format("  %6.0f baud: floor %8.3f s, measured %8.3f s", s.baud, s.floorSeconds, s.measuredSeconds)
                  << Format(", ratio %.4f; minimal client %8.3f s, ratio %.4f\n", s.measuredSeconds / s.floorSeconds,
                            s.replaySeconds, s.replaySeconds / s.floorSeconds);
      const std::string title = modelName + ": Program All of " + std::to_string(o.sweepWords) + " FLASH words";
      if (!WriteSweepPlot(o.sweepPlot, sweep, title)) {
        std::cerr << "halvren-bench: cannot write " << o.sweepPlot << "\n";
        exitCode = 1;
      }
    }
  }
  RemoveTree(root);
  return exitCode;
}
