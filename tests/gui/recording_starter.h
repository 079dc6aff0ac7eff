#pragma once
// A process starter that only records what the machine's shell would start.
#include <vector>

#include "machine/host/process_starter.h"

namespace veltrix::testing {

class RecordingStarter : public machine::ProcessStarter {
 public:
  explicit RecordingStarter(std::vector<machine::ProcessCommand>& log) : log_(log) {}
  void Start(const machine::ProcessCommand& command) override { log_.push_back(command); }

 private:
  std::vector<machine::ProcessCommand>& log_;
};

}  // namespace veltrix::testing
