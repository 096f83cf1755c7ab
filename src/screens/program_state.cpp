// The state of the interactive program's run.
#include "screens/program_state.h"

namespace marvane {

ProgramState program;

void defaults() {
  program.record = demonstration_gear();
}

void reset_state() {
  program.record = locodata{};
  program.lead = 0;
  program.w_mid = 0;
  program.joints = Joints{};
}

}  // namespace marvane
