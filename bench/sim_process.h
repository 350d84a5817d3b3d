#pragma once
// halvren-sim as a child process: started with its options, its pseudo-terminal path
// read from the first line it prints, stopped by its own process id.
#include <string>
#include <vector>

namespace halvren::bench {

class SimProcess {
 public:
  SimProcess() = default;
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;
  ~SimProcess() { stop(); }

  // Starts the simulator with these arguments; false (and error()) when it did not
  // print a device path.
  bool start(const std::string& program, const std::vector<std::string>& arguments);
  // SIGTERM, then waits for it to end. Nothing when it is not running.
  void stop();

  const std::string& devicePath() const { return devicePath_; }
  const std::string& error() const { return error_; }

 private:
  int pid_ = -1;
  std::string devicePath_;
  std::string error_;
};

}  // namespace halvren::bench
