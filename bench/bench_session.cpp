// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>

#include "app/port_settings.h"
#include "platform/port_map.h"

// Drives the bench's external processes. useSimulator starts halvren-sim and writes the port
// mapping, port number and rate settings that the window reads. commandLine and replay each start
// their own simulator before timing halvren-cli or the minimal client. programAndVerify clicks the
// window's two buttons in order. environ is declared so that spawned commands get the bench
// process's environment as it currently stands.
extern char** environ;

namespace halvren::bench {

namespace {

// Runs halvren-cli with these arguments, its output thrown away; the wall time from its
// start to its exit, or a negative number when it did not succeed.
double TimeCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> args{HALVREN_CLI_PATH};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers point into args, which lives until the function returns, past the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The clock starts before the spawn, so process creation counts in the measured time.
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // A failed wait, a death by signal or a nonzero exit status all count as failure and give -1.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

BenchSession::BenchSession(QtSettingsStore& settings, BenchApp& app, std::string part)
    : settings_(settings), app_(app), part_(std::move(part)) {}

bool BenchSession::useSimulator(long baud, bool reopen) {
  std::vector<std::string> arguments{"--part", part_};
  // With baud 0 the simulator gets no --baud and does not emulate the wire, while the window's
  // rate setting is still written as 56000.
  if (baud > 0) arguments.insert(arguments.end(), {"--baud", std::to_string(baud)});
  if (!sim_.start(HALVREN_SIM_PATH, arguments)) {
    std::cerr << "halvren-bench: " << sim_.error() << "\n";
    return false;
  }
  settings_.WriteTextSetting(PortMappingSettingName(kBenchComNumber), sim_.devicePath());
  settings_.WriteNumberSetting(kPortNumberSetting, kBenchComNumber);
  settings_.WriteTextSetting(kBaudRateSetting, std::to_string(baud > 0 ? baud : 56000));
  // commandLine and replay pass false because they talk to the simulator's device directly, not
  // through the window's port.
  if (reopen) app_.application().portSettings.OpenProgrammerPort();
  return true;
}

void BenchSession::stopSimulator() { sim_.stop(); }

double BenchSession::commandLine(long baud, const std::string& modelName, const std::string& hexPath) {
  if (!useSimulator(baud, false)) return -1;
  const double seconds = TimeCommandLine(
      {"--quiet", "--model", modelName, "--port", sim_.devicePath(), "--baud", std::to_string(baud), "program", hexPath});
  if (seconds < 0) std::cerr << "halvren-bench: halvren-cli program did not succeed\n";
  return seconds;
}

ReplayResult BenchSession::replay(long baud, const std::vector<const Transcript*>& transcripts) {
  ReplayResult total;
  if (!useSimulator(baud, false)) return total;
  for (const Transcript* transcript : transcripts) {
    const ReplayResult replayed = ReplayTranscript(sim_.devicePath(), *transcript);
    if (!replayed.ok) {
      std::cerr << "halvren-bench: replay: " << replayed.error << "\n";
      // The sums of the transcripts replayed before the failure stay in the result, and ok stays
      // false.
      return total;
    }
    // Only the first transcript's exchange times are kept. With no transcripts the loop never
    // runs, and the result is ok with zero times.
    if (transcript == transcripts.front()) total.exchange = replayed.exchange;
    total.seconds += replayed.seconds;
    total.cpuSeconds += replayed.cpuSeconds;
    total.contextSwitches += replayed.contextSwitches;
  }
  total.ok = true;
  return total;
}

bool BenchSession::programAndVerify(ButtonRun& program, ButtonRun& verify, Transcript* programSent,
                                    Transcript* verifySent) {
  program = app_.run("Command1", programSent);
  if (!program.ok) {
    std::cerr << "halvren-bench: Program All ended with: " << program.status << "\n";
    return false;
  }
  // This is reached only after a completed Program All; when Program All fails, verify keeps
  // whatever the caller passed in.
  verify = app_.run("Command5", verifySent);
  if (!verify.ok) {
    std::cerr << "halvren-bench: Verify ended with: " << verify.status << "\n";
    return false;
  }
  return true;
}

}  // namespace halvren::bench
