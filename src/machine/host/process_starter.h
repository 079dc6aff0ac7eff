#pragma once
// Starting programs: an argument vector run detached from this process,
// never a shell string.
#include <string>
#include <vector>

namespace veltrix::machine {

struct ProcessCommand {
  std::vector<std::string> argv;         // argv[0] is the program's full path
  std::vector<std::string> environment;  // "NAME=value" entries added to or replacing ours
  bool operator==(const ProcessCommand&) const = default;
};

// Our environment with `overrides` ("NAME=value") added or put in place.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides);

class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // Starts the program and returns without waiting for it; throws
  // platform::PlatformError when it cannot be started.
  virtual void Start(const ProcessCommand& command) = 0;
};

// fork and exec in a new session, standard streams on /dev/null; reports
// a program that could not be executed.
class DetachedProcessStarter : public ProcessStarter {
 public:
  void Start(const ProcessCommand& command) override;
};

}  // namespace veltrix::machine
